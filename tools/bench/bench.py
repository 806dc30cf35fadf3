#!/usr/bin/env python3
"""The game's benchmarks, an old build beside the new one; tools/bench.sh runs it.

Every figure is measured on both builds in the same run, interleaved (old, new, then new,
old, ...) under one Xvfb display with Mesa's software GL, and the medians are printed with
their ratio new/old, so a busy machine slows both sides alike.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TICK = os.sysconf("SC_CLK_TCK")
WINDOW_TITLE = "Tres Picos"


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


# --- builds ------------------------------------------------------------------------------

TARGETS = ["trespicos", "trespicos-bench-render", "tp_assets"]


def cmake_build(src, build, jobs, extra_targets=()):
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        run(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
            stdout=subprocess.DEVNULL)
    run(["cmake", "--build", build, "-j", str(jobs), "--target", *TARGETS, *extra_targets],
        stdout=subprocess.DEVNULL)


def build_old(repo, rev, cache, jobs):
    """The build of `rev`, made once in a temporary worktree and kept under `cache`."""
    sha = subprocess.check_output(["git", "-C", repo, "rev-parse", rev + "^{commit}"],
                                  text=True).strip()
    build = os.path.join(cache, sha[:12])
    if os.path.exists(os.path.join(build, "trespicos")) and \
            os.path.exists(os.path.join(build, "trespicos-bench-render")):
        return build, sha
    tree = tempfile.mkdtemp(prefix="tpbench-src-")
    os.rmdir(tree)
    log(f"building the old revision {sha[:12]} in {tree} (once; kept in {build})")
    run(["git", "-C", repo, "worktree", "add", "--detach", tree, sha],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        cmake_build(tree, build, jobs)
    finally:
        run(["git", "-C", repo, "worktree", "remove", "--force", tree])
    return build, sha


# --- the display ----------------------------------------------------------------------------

def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "2560x1440x24",
                             "-nolisten", "tcp"], pass_fds=(w,), stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        raise SystemExit("bench: Xvfb did not start")
    return proc, ":" + number


# --- measurements -----------------------------------------------------------------------------

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def game(build, data, args, env, **kw):
    return subprocess.Popen([os.path.join(build, "trespicos"), "--data-dir", data, *args],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


def busy_frames(build, env, width, frames):
    out = subprocess.run([os.path.join(build, "trespicos-bench-render"), "--frames", str(frames),
                          "--size", str(width), "--build", build],
                         env=env, capture_output=True, text=True, timeout=900)
    figures = {}
    for key, pattern in (("thread", r"main thread per frame:\s+median\s+([\d.]+)"),
                         ("process", r"process per frame:\s+median\s+([\d.]+)")):
        m = re.search(pattern, out.stdout)
        if not m:
            raise RuntimeError(f"renderer benchmark failed: {out.stdout}{out.stderr}")
        figures[key] = float(m.group(1))
    return figures


def idle_and_minimised(build, env, data, iconify, settle, seconds):
    """Cores used by the windowed table waiting for a touch, then once minimised."""
    p = game(build, data, ["--size", "854", "--tipo", "0"], env)
    try:
        time.sleep(settle)
        a = cpu_seconds(p.pid)
        time.sleep(seconds)
        idle = (cpu_seconds(p.pid) - a) / seconds
        subprocess.run([iconify, WINDOW_TITLE], env=env, check=True)
        time.sleep(1)
        a = cpu_seconds(p.pid)
        time.sleep(seconds)
        minimised = (cpu_seconds(p.pid) - a) / seconds
    finally:
        stop(p)
    return idle, minimised


def first_content(build, env, data, shim):
    mark = os.path.join(data, "first-present")
    e = dict(env, LD_PRELOAD=shim, TP_BENCH_MARK=mark, TP_BENCH_EXIT="1")
    t0 = time.monotonic_ns()
    p = game(build, data, ["--size", "854", "--tipo", "1"], e)
    p.wait(60)
    with open(mark) as f:
        return (int(f.read()) - t0) / 1e6


def peak_rss_anon(build, env, data, seconds=8):
    """Peak RssAnon (MB) over a windowed game: start, the deal, a few seconds of the table."""
    p = game(build, data, ["--size", "1280", "--tipo", "1"], env)
    peak = 0
    path = f"/proc/{p.pid}/status"
    end = time.monotonic() + seconds
    while p.poll() is None and time.monotonic() < end:
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]))
                        break
        except OSError:
            break
        time.sleep(0.002)
    stop(p)
    return peak / 1024


def headless_cpu(build, data, frames):
    script = os.path.join(data, "script.txt")
    with open(script, "w") as f:
        f.write(f"seed 7\nwait 6\nframes {frames}\nquit\n")
    p = subprocess.Popen([os.path.join(build, "trespicos"), "--headless", "--tipo", "0",
                          "--data-dir", data, "--script", script],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = status
    return usage.ru_utime + usage.ru_stime


def headless_fps(build, data, frames):
    # The start-up and the deal cost the same with or without the frames measured.
    return frames / max(1e-6, headless_cpu(build, data, frames) - headless_cpu(build, data, 0))


# Where a player clicks during play, as fractions of a 16:9 window: the cards of the
# table's rows from the bottom up, each fourth click the stock.
_ROWS = ((0.542, (82, 158, 235, 312, 389, 466, 542, 619, 696, 772)),
         (0.396, (120, 197, 273, 350, 427, 504, 581, 658, 735)),
         (0.323, (160, 236, 390, 466, 620, 696)),
         (0.26, (196, 427, 658)))
_CARDS = [(x / 854, y) for y, xs in _ROWS for x in xs]
CLICKS = " ".join(f"{x:.3f},{y:.3f}" + ("" if i % 4 else " 0.281,0.754")
                  for i, (x, y) in enumerate(_CARDS))
PLAY_START = 7.0  # seconds from the first frame shown: the deal is over


def play(build, env, data, shim, width, seconds=10):
    """Frames shown during `seconds` of clicking play in a classic game: their rate, and
    the gaps between them (p99, worst) in ms."""
    presents = os.path.join(data, "presents")
    e = dict(env, LD_PRELOAD=shim, TP_BENCH_PRESENTS=presents, TP_BENCH_CLICKS=CLICKS,
             TP_BENCH_CLICK_START=str(PLAY_START), TP_BENCH_CLICK_MS="125")
    p = game(build, data, ["--size", f"{width}x{width * 9 // 16}", "--tipo", "0", "--seed", "5"], e)
    try:
        deadline = time.monotonic() + 60
        while not os.path.exists(presents) and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(PLAY_START + seconds + 1)
    finally:
        stop(p)
    with open(presents, "rb") as f:
        raw = f.read()
    times = [int.from_bytes(raw[i:i + 8], "little", signed=True) for i in range(0, len(raw) - 7, 8)]
    if not times:
        raise RuntimeError("no frame was shown")
    begin = times[0] + int(PLAY_START * 1e9)
    shown = [t for t in times if begin <= t < begin + int(seconds * 1e9)]
    gaps = sorted((b - a) / 1e6 for a, b in zip(shown, shown[1:])) or [float("nan")]
    return {"rate": len(shown) / seconds,
            "p99": gaps[min(len(gaps) - 1, len(gaps) * 99 // 100)],
            "worst": gaps[-1]}


def screenshot_difference(old, new, width, tmp, shim, keep):
    """Pixels that differ between the two builds' pictures of the same table."""
    paths = []
    for which, build in (("old", old), ("new", new)):
        data = tempfile.mkdtemp(dir=tmp)
        shot = os.path.join(keep, f"shot-{which}-{width}.png")
        # Frames of exactly 1/60 s: both builds play the same frames and show the same thing.
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", LD_PRELOAD=shim,
                   TP_BENCH_FIXED_STEP="1")
        p = game(build, data, ["--size", str(width), "--tipo", "1", "--seed", "5",
                               "--screenshot", shot, "--after", "6.5"], env)
        p.wait(120)
        paths.append(shot)
    r = subprocess.run(["compare", "-metric", "AE", *paths,
                        os.path.join(keep, f"shot-difference-{width}.png")],
                       capture_output=True, text=True)
    try:
        return float(r.stderr.split()[0])
    except (IndexError, ValueError):
        raise RuntimeError(f"compare failed: {r.stderr}")


# --- report ------------------------------------------------------------------------------------

class Figure:
    def __init__(self, name, unit, goal=None):
        self.name, self.unit, self.goal = name, unit, goal
        self.values = {"old": [], "new": []}

    def add(self, which, v):
        self.values[which].append(v)

    def row(self):
        o = statistics.median(self.values["old"]) if self.values["old"] else float("nan")
        n = statistics.median(self.values["new"]) if self.values["new"] else float("nan")
        ratio = n / o if o else float("nan")
        goal = self.goal(o, n, ratio) if self.goal else ""
        return f"{self.name:<46} {o:>10.2f} {n:>10.2f} {self.unit:<7} {ratio:>7.3f}  {goal}"


def at_most_ratio(limit, against=None):
    # `against`: the old revision the goal is set against; another old build's ratio says
    # nothing about it.
    vs = f" with old = {against}" if against else ""
    return lambda o, n, r: f"goal new/old <= {limit}{vs}: {'met' if r <= limit else 'MISSED'}"


def at_least_ratio(limit):
    return lambda o, n, r: f"goal new/old >= {limit}: {'met' if r >= limit else 'MISSED'}"


def at_least(limit, unit):
    return lambda o, n, r: f"goal new >= {limit} {unit}: {'met' if n >= limit else 'MISSED'}"


def at_most(limit, unit):
    return lambda o, n, r: f"goal new <= {limit} {unit}: {'met' if n <= limit else 'MISSED'}"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--repo", required=True)
    ap.add_argument("--old", default="1ba9cb3", help="git revision of the old build")
    ap.add_argument("--old-build", help="an existing build folder to use as the old build")
    ap.add_argument("--new-build", required=True)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--frames", type=int, default=400, help="busy frames per renderer run")
    ap.add_argument("--headless-frames", type=int, default=60000)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--cache", default=os.path.join(tempfile.gettempdir(), "trespicos-bench"))
    ap.add_argument("--shots", default=os.path.join(tempfile.gettempdir(), "trespicos-shots"),
                    help="folder for the two builds' screenshots and their difference")
    ap.add_argument("--only",
                    help="comma-separated subset: busy,play,idle,start,memory,headless,shots")
    a = ap.parse_args()

    only = set(a.only.split(",")) if a.only else None
    want = lambda k: only is None or k in only
    if a.old_build:
        old, label = os.path.abspath(a.old_build), a.old_build
    else:
        old, sha = build_old(a.repo, a.old, a.cache, a.jobs)
        label = sha[:12]
    new = os.path.abspath(a.new_build)
    tmp = tempfile.mkdtemp(prefix="tpbench-")
    os.makedirs(a.shots, exist_ok=True)
    sdl_flags = subprocess.check_output(["pkg-config", "--cflags", "sdl2"], text=True).split()
    run(["cc", "-O2", "-shared", "-fPIC", *sdl_flags, "-o", f"{tmp}/first_present.so",
         f"{HERE}/first_present.c", "-ldl"])
    run(["cc", "-O2", "-o", f"{tmp}/iconify", f"{HERE}/iconify.c", "-lX11"])
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, ALSOFT_DRIVERS="null")
    env.pop("SDL_VIDEODRIVER", None)
    builds = {"old": old, "new": new}

    figures = []
    def fig(*args):
        figures.append(Figure(*args))
        return figures[-1]
    if want("busy"):
        # The large windows' goal is against 334266e, the small one's against 1ba9cb3.
        busy = {w: (fig(f"process CPU per busy frame, {w}x{w * 9 // 16}", "ms",
                        at_most_ratio(0.25, "1ba9cb3") if w == 854
                        else at_most_ratio(0.5, "334266e")),
                    fig(f"main-thread CPU per busy frame, {w}x{w * 9 // 16}", "ms",
                        at_most(2, "ms")))
                for w in (854, 1920, 2560)}
    if want("play"):
        plays = {w: (fig(f"frames shown a second, clicking play, {w}x{w * 9 // 16}", "/s",
                         at_least(59, "/s") if w == 2560 else None),
                     fig(f"p99 gap between frames shown, {w}x{w * 9 // 16}", "ms",
                         at_most(20, "ms") if w == 2560 else None),
                     fig(f"worst gap between frames shown, {w}x{w * 9 // 16}", "ms",
                         at_most(25, "ms") if w == 1920 else None))
                 for w in (1920, 2560)}
    if want("idle"):
        idle = fig("idle windowed table, 854x480", "cores", at_most(1, "core"))
        mini = fig("minimised table", "cores", at_most(0.02, "core"))
    if want("start"):
        start = fig("exec to first content", "ms", at_most_ratio(0.5))
    if want("memory"):
        memory = fig("peak RssAnon, 1280x720 window", "MB", at_most_ratio(0.333))
    if want("headless"):
        fps = fig("headless frames/s, a stage in play", "k/s", at_least_ratio(3))

    try:
        for i in range(a.runs):
            order = ("old", "new") if i % 2 == 0 else ("new", "old")
            log(f"run {i + 1} of {a.runs}")
            for which in order:
                b = builds[which]
                data = tempfile.mkdtemp(dir=tmp)
                if want("busy"):
                    for w, (proc, thread) in busy.items():
                        r = busy_frames(b, env, w, a.frames)
                        proc.add(which, r["process"])
                        thread.add(which, r["thread"])
                if want("play"):
                    for w, (rate, p99, worst) in plays.items():
                        r = play(b, env, tempfile.mkdtemp(dir=tmp), f"{tmp}/first_present.so", w)
                        rate.add(which, r["rate"])
                        p99.add(which, r["p99"])
                        worst.add(which, r["worst"])
                if want("idle"):
                    i_, m_ = idle_and_minimised(b, env, data, f"{tmp}/iconify", 7, 4)
                    idle.add(which, i_)
                    mini.add(which, m_)
                if want("start"):
                    for _ in range(3):
                        start.add(which, first_content(b, env, tempfile.mkdtemp(dir=tmp),
                                                       f"{tmp}/first_present.so"))
                if want("memory"):
                    memory.add(which, peak_rss_anon(b, env, tempfile.mkdtemp(dir=tmp)))
                if want("headless"):
                    fps.add(which, headless_fps(b, data, a.headless_frames) / 1000)
        shots = []
        if want("shots"):
            for w in (854, 1920, 2560):
                shots.append((w, screenshot_difference(old, new, w, tmp,
                                                       f"{tmp}/first_present.so", a.shots)))
    finally:
        stop(xvfb)

    print(f"old: {label} ({old})\nnew: {new}\n{a.runs} interleaved runs, medians; "
          f"Mesa software GL on Xvfb {display}\n")
    print(f"{'figure':<46} {'old':>10} {'new':>10} {'unit':<7} {'new/old':>7}")
    for f in figures:
        print(f.row())
    for w, px in shots:
        print(f"screenshot pixels that differ, {w}x{w * 9 // 16} (compare -metric AE): {px:.0f}"
              f"  (pictures in {a.shots})")
    shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
