#!/usr/bin/env bash
# Compiles every game source against libc++ (the browser build's standard
# library) without building anything: clang++ -std=c++20 -stdlib=libc++
# -fsyntax-only with each file's include paths and definitions from the
# build's compile_commands.json. The platform backends that wrap desktop
# libraries (sdl, openal, curl, store), the score server and the tests are
# left out: they are built only with the desktop's library.
#
#   tools/libcxx-check.sh [BUILD_DIR] [JOBS]   (defaults: build, 6)
#
# Needs clang and libc++-14-dev, libc++abi-14-dev (tools/deps.sh). Prints
# each file that fails with clang's messages, and exits 1 if any did.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${1:-$repo/build}
jobs=${2:-6}
cxx=${CXX_LIBCXX:-clang++}
db=$build/compile_commands.json
[ -f "$db" ] || { echo "libcxx-check: no $db (configure the build first)" >&2; exit 2; }

exec python3 - "$repo" "$db" "$cxx" "$jobs" <<'PY'
import concurrent.futures, json, os, shlex, subprocess, sys, time

repo, db, cxx, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
src = os.path.join(repo, "src") + os.sep
skip = [os.path.join(src, d) + os.sep for d in
        ("platform/sdl", "platform/openal", "platform/curl", "platform/store", "server")]

def flags(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    keep, i = [], 1
    while i < len(args):
        a = args[i]
        if a in ("-I", "-isystem", "-D", "-include"):
            keep += [a, args[i + 1]]
            i += 2
            continue
        if a.startswith(("-I", "-D", "-isystem")):
            keep.append(a)
        i += 1
    return keep

files = {}
for e in json.load(open(db)):
    f = os.path.normpath(os.path.join(e["directory"], e["file"]))
    if f.startswith(src) and not any(f.startswith(s) for s in skip) and f.endswith(".cpp"):
        files[f] = flags(e)

def check(f):
    cmd = [cxx, "-std=c++20", "-stdlib=libc++", "-fsyntax-only", "-Wall", "-Wextra", "-Wpedantic",
           "-Werror"] + files[f] + [f]
    p = subprocess.run(cmd, capture_output=True, text=True)
    return f, p.returncode, p.stderr

start = time.monotonic()
failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for f, rc, err in pool.map(check, sorted(files)):
        if rc != 0:
            failed += 1
            print(f"FAIL {os.path.relpath(f, repo)}\n{err}", flush=True)
print(f"libcxx-check: {len(files) - failed} of {len(files)} sources compile with libc++ "
      f"({time.monotonic() - start:.1f} s)")
sys.exit(1 if failed else 0)
PY
