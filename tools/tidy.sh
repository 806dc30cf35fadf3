#!/usr/bin/env bash
# clang-tidy with the checks of .clang-tidy over every translation unit of a clang build of
# this tree (its compile_commands.json), in parallel; fails on any finding.
#   bash tools/tidy.sh [BUILD] [-j N]       (default: build-asan, all cores)
# A clean unit is remembered under a key made of its preprocessed text (comments kept, so a
# NOLINT counts), its compile flags, every .clang-tidy of the tree and clang-tidy's version:
# a later run checks again only the units something reaching them has changed. The keys live
# in TP_TIDY_CACHE (default ~/.cache/trespicos-tidy); findings are never remembered.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build-asan
JOBS=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    -j) JOBS=$2; shift 2 ;;
    -j*) JOBS=${1#-j}; shift ;;
    *) BUILD=$1; shift ;;
  esac
done
[ -f "$BUILD/compile_commands.json" ] || {
  echo "tidy: no $BUILD/compile_commands.json (configure a clang build first)" >&2
  exit 2
}
TIDY=${TP_CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
[ -n "$TIDY" ] || { echo "tidy: no clang-tidy (bash tools/deps.sh installs it)" >&2; exit 2; }
CACHE=${TP_TIDY_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trespicos-tidy}
mkdir -p "$CACHE"

exec python3 - "$PWD" "$(realpath "$BUILD")" "$JOBS" "$TIDY" "$CACHE" <<'PY'
import concurrent.futures, glob, hashlib, json, os, re, shlex, subprocess, sys

root, build, jobs, tidy, cache = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
folders = ("src", "tests", "tools", "bench")

def ours(path):
    rel = os.path.relpath(path, root)
    return rel.split(os.sep)[0] in folders

units = {}
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if ours(path) and path not in units:  # a file built twice is checked once, as -p picks
        units[path] = entry

argv0 = lambda e: e["arguments"] if "arguments" in e else shlex.split(e["command"])
if not units or not any("clang" in os.path.basename(argv0(e)[0]) for e in units.values()):
    sys.exit("tidy: %s is not a clang build" % build)

version = subprocess.run([tidy, "--version"], capture_output=True, text=True).stdout
configs = "".join(open(p).read() + p[len(root):] for p in sorted(
    glob.glob(os.path.join(root, ".clang-tidy")) +
    [p for f in folders for p in glob.glob(os.path.join(root, f, "**", ".clang-tidy"), recursive=True)]))

def local(text):  # the same key in any clone and any build folder
    return text.replace(build, "@BUILD@").replace(root, "@ROOT@")

def preprocess_args(entry):
    args, out, skip = argv0(entry), [], False
    for a in args:
        if skip:
            skip = False
        elif a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif a in ("-c", "-MD", "-MMD") or a.startswith(("-o", "-MF")):
            pass
        else:
            out.append(a)
    return out + ["-E", "-C"]

def check(path):
    entry = units[path]
    pre = subprocess.run(preprocess_args(entry), cwd=entry["directory"], capture_output=True)
    key = None
    if pre.returncode == 0:
        h = hashlib.sha256()
        for part in (version, configs, local(path), local(" ".join(argv0(entry))),
                     local(pre.stdout.decode("utf-8", "replace"))):
            h.update(part.encode())
            h.update(b"\0")
        key = os.path.join(cache, h.hexdigest())
        if os.path.exists(key):
            return path, True, True, ""
    run = subprocess.run([tidy, "-p", build, "--quiet", path], capture_output=True, text=True)
    text = run.stdout + run.stderr
    clean = run.returncode == 0 and not re.search(r": (warning|error): ", text)
    if clean and key:
        open(key, "w").close()
    return path, clean, False, text

found, cached, failed = set(), 0, []
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for path, clean, hit, text in pool.map(check, sorted(units)):
        cached += hit
        if clean:
            continue
        failed.append(os.path.relpath(path, root))
        print(text.rstrip())
        for line in text.splitlines():
            m = re.match(r"(/\S+?):(\d+):(\d+): (?:warning|error): (.*)", line)
            if m:
                rel = os.path.relpath(m.group(1), root)
                found.add("%s:%s:%s: %s" % (rel, m.group(2), m.group(3),
                                            m.group(4).replace(",-warnings-as-errors", "")))

print("tidy: %d units, %d unchanged since a clean check, %d with findings"
      % (len(units), cached, len(failed)))
if failed:
    print("tidy: %d findings:" % len(found))
    for f in sorted(found):
        print("  " + f)
    sys.exit(1)
PY
