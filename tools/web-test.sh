#!/usr/bin/env bash
# The browser tests: builds the browser version (tools/web.sh) and the desktop server and
# game they use, installs puppeteer-core from the npm registry (the browser itself is
# Debian's chromium: no package downloads one), and runs tests/web in Chromium headless.
# Screenshots land in build-web/shots.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${TP_DEPS_DONE:-0}" = 1 ] || TP_WEB_DEPS=1 bash tools/deps.sh
NATIVE=${TP_NATIVE_BUILD:-build}
JOBS=${TP_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}
[ -f "$NATIVE/CMakeCache.txt" ] || cmake -S . -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$NATIVE" -j"$JOBS" --target trespicos trespicos-server
bash tools/web.sh
export PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1
(cd tests/web && npm ci --no-audit --no-fund --ignore-scripts)
export TP_NATIVE_BUILD="$NATIVE"
node --test --test-concurrency=1 tests/web/
