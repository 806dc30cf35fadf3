#!/usr/bin/env bash
# Builds the browser version into build-web/www (served as it is: trespicos-server --web
# build-web/www). The art and sound come from the desktop build's generators, built
# natively first (they need cairo); the game itself is compiled with Debian's Emscripten.
#   TP_NATIVE_BUILD  the desktop build folder whose assets/ are packed (default: build)
#   TP_WEB_BUILD     the browser build folder (default: build-web)
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE=${TP_NATIVE_BUILD:-build}
WEB=${TP_WEB_BUILD:-build-web}
JOBS=${TP_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
if [ ! -f "$NATIVE/CMakeCache.txt" ]; then
  cmake -S . -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$NATIVE" -j"$JOBS" --target tp_assets
# Emscripten's JS optimiser finds Debian's acorn only where Debian keeps node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Emscripten keeps its cache of system libraries under its own folder.
export EM_CACHE=${EM_CACHE:-/usr/share/emscripten/cache}
emcmake cmake -S . -B "$WEB" -DCMAKE_BUILD_TYPE=Release -DTP_WERROR=ON \
  -DTP_WEB_ASSETS="$(cd "$NATIVE" && pwd)/assets" ${TP_WEB_CMAKE_ARGS:-}
emmake cmake --build "$WEB" -j"$JOBS" --target trespicos
echo "web: $WEB/www"
