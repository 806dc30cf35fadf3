#!/usr/bin/env bash
# The solver's benchmark: solves the first stage of seeds 1 to N of each game
# type in one process and prints the clearing share, the mean best score and
# the solve times (median, 99th percentile, largest). The goal: a median under
# 10 ms and every stage within 1 s.
#
#   bench/solver/run.sh [BUILD_DIR] [SEEDS]     (defaults: build, 1000)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
seeds=${2:-1000}
cmake --build "$build" -j6 --target trespicos-solve >/dev/null
for tipo in 0 1 2; do
  "$build/trespicos-solve" --tipo "$tipo" --from 1 --to "$seeds"
done
