#!/usr/bin/env bash
# An installed game finds its data from its own binary: installed under one prefix and then
# moved elsewhere, it still starts, reads its settings and deals the table.
#   relocated_install.sh BUILD_DIR
set -euo pipefail
BUILD=$1
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
cmake --install "$BUILD" --component game --prefix "$T/first" >/dev/null
mv "$T/first" "$T/moved"
GAME="$T/moved/bin/trespicos"
version=$("$GAME" --version)
[ "$version" = "trespicos 1.2" ] || { echo "--version said: $version" >&2; exit 1; }
state=$(printf 'seed 7\nwait 6\nstate\nquit\n' | "$GAME" --headless --scene Juego --data-dir "$T/profile")
case "$state" in
  *layoutError*) echo "the moved game lost its layout: $state" >&2; exit 1 ;;
  *'"phase":2'*) ;;
  *) echo "the moved game did not deal: $state" >&2; exit 1 ;;
esac
# What a desktop looks for, where it looks.
for f in share/applications/org.trespicos.TresPicos.desktop \
         share/metainfo/org.trespicos.TresPicos.metainfo.xml \
         share/icons/hicolor/48x48/apps/trespicos.png \
         share/icons/hicolor/256x256/apps/trespicos.png \
         share/man/man6/trespicos.6 \
         share/trespicos/assets/art/icons/hicolor/64x64/apps/trespicos.png; do
  [ -s "$T/moved/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done
if ls "$T/moved/share/trespicos/assets/art/" | grep -q '^contact'; then
  echo "contact sheets were installed" >&2
  exit 1
fi
