#!/usr/bin/env bash
# Installs what the browser build needs, builds it, starts a local score server that
# serves the game beside its protocol, and prints the address (and opens it where a
# desktop browser is at hand). The server runs until Ctrl+C.
#   TP_PORT  the server's port (default 8480)
#   TP_BIND  the address it listens on (default 127.0.0.1; 0.0.0.0 for a phone on this network)
set -euo pipefail
cd "$(dirname "$0")/.."
TP_WEB_DEPS=1 bash tools/deps.sh
NATIVE=${TP_NATIVE_BUILD:-build}
JOBS=${TP_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
[ -f "$NATIVE/CMakeCache.txt" ] || cmake -S . -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$NATIVE" -j"$JOBS" --target trespicos-server
bash tools/web.sh
PORT=${TP_PORT:-8480}
mkdir -p "$HOME/.local/share/trespicos"
"$NATIVE/src/server/trespicos-server" --bind "${TP_BIND:-127.0.0.1}" --port "$PORT" --web "${TP_WEB_BUILD:-build-web}/www" \
  --db "$HOME/.local/share/trespicos/server.db" &
SERVER_PID=$!
trap 'kill "$SERVER_PID" 2>/dev/null' EXIT INT TERM
sleep 0.5
URL="http://127.0.0.1:$PORT/"
echo "Tres Picos in the browser: $URL"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && command -v xdg-open >/dev/null; then
  xdg-open "$URL" >/dev/null 2>&1 || true
fi
wait "$SERVER_PID"
