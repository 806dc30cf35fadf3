#!/usr/bin/env bash
# Installs the Debian packages the game, its server, its tests and its tools
# need, only those not installed yet: with everything present it asks no
# registry and needs no root. Otherwise run as root (or through sudo).
#   TP_BENCH_DEPS=1  also the benchmarks' packages
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive

packages=(
  build-essential cmake pkg-config git ca-certificates
  clang libclang-rt-14-dev libc++-14-dev libc++abi-14-dev clang-format clang-tidy
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev libopenal1
  libcairo2-dev libfreetype-dev libsqlite3-dev libcurl4-openssl-dev
  libcpp-httplib-dev libpq-dev postgresql libtomlplusplus-dev libcli11-dev libboost1.81-dev libicu-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core
  libfontconfig-dev dpkg-dev desktop-file-utils appstream curl xvfb x11-utils
)
if [ "${TP_BENCH_DEPS:-0}" = 1 ]; then
  packages+=(wrk nginx-light xvfb libgl1-mesa-dri imagemagick python3 libx11-dev)
fi
# The browser build and its tests (tools/web.sh, tools/web-test.sh): Debian's Emscripten
# (it brings clang, lld, binaryen, node and acorn), the header-only PNG and TrueType
# decoders, the Ogg Vorbis encoder that packs the music, the JPEG and PNG tools that pack the
# art smaller, and the Chromium the tests drive (never one a package downloads).
if [ "${TP_WEB_DEPS:-0}" = 1 ]; then
  packages+=(emscripten libstb-dev chromium vorbis-tools imagemagick optipng)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages are installed"
  exit 0
fi
echo "deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
