#!/usr/bin/env bash
# The game's benchmarks in one command: builds the new tree, builds (once, in a
# temporary worktree) or takes an old build, and prints each figure of both with
# its ratio new/old; then the score server's benchmark when it is there.
#
#   tools/bench.sh [--old REV | --old-build DIR] [--runs N] [--frames N] [--only LIST]
#                  [--server-sizes LIST] [--server-old REV] [--server-only]
#
# The score server's part: bench/server/run.sh (the cache-hot case, records.lua),
# bench/server/pg.sh, and bench/server/population.py (a population of players at each of
# --server-sizes installations, 1000,100000,1000000 unless told, on SQLite and PostgreSQL),
# each beside trespicos-server built at --server-old (334266e unless told) in a temporary
# worktree that is removed afterwards. --server-only skips the game's benchmarks.
#
# REV defaults to 1ba9cb3, the revision before the performance work. Needs Xvfb,
# Mesa (software GL), ImageMagick, python3, a C compiler and libX11 headers:
# TP_BENCH_DEPS=1 tools/deps.sh installs them.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=${TP_BUILD_DIR:-$repo/build}

server_sizes=1000,100000,1000000
server_old=334266e
server_only=0
game_args=()
while [[ $# -gt 0 ]]; do
  case $1 in
    --server-sizes) server_sizes=$2; shift 2 ;;
    --server-old) server_old=$2; shift 2 ;;
    --server-only) server_only=1; shift ;;
    *) game_args+=("$1"); shift ;;
  esac
done
set -- "${game_args[@]}"

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [[ $server_only -eq 0 ]]; then
  cmake --build "$build" -j6 --target trespicos trespicos-bench-render tp_assets >/dev/null
  python3 "$here/bench/bench.py" --repo "$repo" --new-build "$build" "$@"
fi
[[ " $* " == *" --only "* ]] && exit 0

# The earlier server, built on its own (only trespicos-server) in a temporary worktree.
old_tree=$(mktemp -d /tmp/tp-old-server.XXXXXX)
rmdir "$old_tree"
git -C "$repo" worktree add --detach "$old_tree" "$server_old" >/dev/null 2>&1
trap 'git -C "$repo" worktree remove --force "$old_tree"' EXIT
cmake -S "$old_tree/src/server" -B "$old_tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$old_tree/build" -j6 --target trespicos-server >/dev/null
old_server=$old_tree/build/trespicos-server
cmake --build "$build" -j6 --target trespicos-server trespicos-bench-prefill >/dev/null
new_server=$build/src/server/trespicos-server

echo
echo "score server, cache-hot (records.lua), new and $server_old:"
"$repo/bench/server/run.sh" "$new_server" "$old_server"

if [[ -x $repo/bench/server/pg.sh ]]; then
  echo
  echo "score server on PostgreSQL, cache-hot:"
  "$repo/bench/server/pg.sh" "$new_server"
fi

echo
echo "score server, a population of players, new and $server_old:"
python3 "$repo/bench/server/population.py" "$new_server" "$build/src/server/trespicos-bench-prefill" \
  --old "$server_old=$old_server" --sizes "$server_sizes"
