#!/usr/bin/env bash
# The browser build's benchmark (tools/bench/web_bench.js) in headless Chromium, beside
# the desktop's CPU path in the same run. Builds what it needs first.
#   TP_BENCH_SECONDS  seconds of busy play measured at each size (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE=${TP_NATIVE_BUILD:-build}
[ -f "$NATIVE/CMakeCache.txt" ] || cmake -S . -B "$NATIVE" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$NATIVE" -j"${TP_JOBS:-6}" --target trespicos trespicos-server trespicos-bench-render tp_assets
bash tools/web.sh
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
TP_NATIVE_BUILD="$NATIVE" node tools/bench/web_bench.js
