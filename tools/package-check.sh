#!/usr/bin/env bash
# Builds the two Debian packages from an existing build folder, unpacks each into a
# temporary root (never installed on this machine) and runs them from there: the game's
# headless smoke test and the server's health check. Validates the desktop entry and the
# AppStream file as installed.
#   bash tools/package-check.sh [BUILD]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
OUT="$BUILD/packages"
rm -rf "$OUT"  # only this build's two packages, whatever the version
(cd "$BUILD" && cpack -G DEB -B "$OUT" >/dev/null)
GAME_DEB=$(ls "$OUT"/trespicos_*.deb)
SERVER_DEB=$(ls "$OUT"/trespicos-server_*.deb)

ROOT=$(mktemp -d)
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$ROOT"
}
trap cleanup EXIT

for deb in "$GAME_DEB" "$SERVER_DEB"; do
  echo "-- $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends
  dpkg-deb -x "$deb" "$ROOT/$(dpkg-deb -f "$deb" Package)"
done
GAME="$ROOT/trespicos/usr"
SERVER="$ROOT/trespicos-server/usr"

echo "-- validators"
for script in postinst prerm postrm; do
  dpkg-deb --ctrl-tarfile "$SERVER_DEB" | tar -xO "./$script" | sh -n
done
desktop-file-validate "$GAME"/share/applications/*.desktop
appstreamcli validate --no-net "$GAME"/share/metainfo/*.metainfo.xml
for size in 16 32 48 64 128 256 512; do
  test -s "$GAME/share/icons/hicolor/${size}x${size}/apps/trespicos.png"
done
head -n 1 "$GAME/share/man/man6/trespicos.6" | grep -q '^\.TH TRESPICOS 6'
head -n 1 "$SERVER/share/man/man8/trespicos-server.8" | grep -q '^\.TH TRESPICOS-SERVER 8'
grep -q "^ExecStart=/usr/bin/trespicos-server " "$SERVER/lib/systemd/system/trespicos-server.service"
grep -q "^User=trespicos$" "$SERVER/lib/systemd/system/trespicos-server.service"

echo "-- the unpacked game"
"$GAME/bin/trespicos" --version
state=$(printf 'seed 7\nwait 6\ntap stock\nstate\nquit\n' |
  "$GAME/bin/trespicos" --headless --scene Juego --data-dir "$ROOT/profile")
case "$state" in
  *'"phase":2'*'"stock":30'*) echo "headless table dealt and drew: ok" ;;
  *) echo "unexpected state from the unpacked game: $state" >&2; exit 1 ;;
esac

echo "-- the unpacked server"
"$SERVER/bin/trespicos-server" --port 0 --db "$ROOT/scores.db" 2>"$ROOT/server.log" &
SERVER_PID=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$ROOT/server.log")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "server did not start:" >&2; cat "$ROOT/server.log" >&2; exit 1; }
health=$(curl -fsS --max-time 5 "http://127.0.0.1:$port/healthz")
[ "$health" = ok ] || { echo "health check answered: $health" >&2; exit 1; }
echo "health check on port $port: ok"
