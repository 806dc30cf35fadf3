#!/usr/bin/env bash
# The game's benchmarks in one command: builds the new tree, builds (once, in a
# temporary worktree) or takes an old build, and prints each figure of both with
# its ratio new/old; then the score server's benchmark when it is there.
#
#   tools/bench.sh [--old REV | --old-build DIR] [--runs N] [--frames N] [--only LIST]
#
# REV defaults to 1ba9cb3, the revision before the performance work. Needs Xvfb,
# Mesa (software GL), ImageMagick, python3, a C compiler and libX11 headers:
# TP_BENCH_DEPS=1 tools/deps.sh installs them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${TP_BUILD_DIR:-$repo/build}

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j8 --target trespicos trespicos-bench-render tp_assets >/dev/null

python3 "$here/bench/bench.py" --repo "$repo" --new-build "$build" "$@"

if [[ -x $repo/bench/server/run.sh && " $* " != *" --only "* ]]; then
  echo
  echo "score server:"
  cmake --build "$build" -j8 --target trespicos-server >/dev/null
  "$repo/bench/server/run.sh" "$build/src/server/trespicos-server"
fi

if [[ -x $repo/bench/server/pg.sh && " $* " != *" --only "* ]]; then
  echo
  echo "score server on PostgreSQL:"
  "$repo/bench/server/pg.sh" "$build/src/server/trespicos-server"
fi
