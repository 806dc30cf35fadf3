#!/usr/bin/env bash
# Remakes docs/screenshot.png, the README's picture of the table, with the game's own
# --screenshot on SDL's offscreen driver (no display needed). Builds the game first.
#   bash tools/screenshot.sh [BUILD]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake --build "$BUILD" -j"$(nproc)" --target trespicos >/dev/null
PROFILE=$(mktemp -d)
trap 'rm -rf "$PROFILE"' EXIT
# A fresh profile, a fixed deal of the fun table, once the cards have landed.
SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software ALSOFT_DRIVERS=null \
  "$BUILD/trespicos" --data-dir "$PROFILE" --lang en --tipo 1 --seed 7 --size 1280 \
  --screenshot docs/screenshot.png --after 7
echo "docs/screenshot.png: $(file -b docs/screenshot.png)"
