#!/usr/bin/env bash
# Installs the packages, builds everything (warnings are errors) and runs the
# whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${TP_DEPS_DONE:-0}" = 1 ] || bash tools/deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTP_WERROR=ON
cmake --build "$BUILD" -j"$(nproc)"
ctest --test-dir "$BUILD" --output-on-failure --timeout 300 -j"$(nproc)"
