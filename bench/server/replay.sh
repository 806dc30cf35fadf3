#!/usr/bin/env bash
# The score server's cost of a verified record: the size of whole games' lines (typical and
# long) and the replay time per line, for seeds 1 to N of each game type.
#
#   bench/server/replay.sh [BUILD_DIR] [SEEDS]     (defaults: build, 200)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
seeds=${2:-200}
cmake --build "$build" -j4 --target trespicos-bench-replay >/dev/null
"$(find "$build" -type f -name trespicos-bench-replay -perm -u+x | head -n 1)" "$seeds"
