#!/usr/bin/env bash
# Installs the packages, builds, starts a local score server (unless one
# already answers on the configured port) and opens the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)" --target trespicos trespicos-server
PORT=${TP_PORT:-8480}
SERVER_PID=""
if ! (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then
  mkdir -p "$HOME/.local/share/trespicos"
  "$BUILD/src/server/trespicos-server" --port "$PORT" \
    --db "$HOME/.local/share/trespicos/server.db" &
  SERVER_PID=$!
  trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null' EXIT
  sleep 0.5
fi
"$BUILD/trespicos" "$@"
