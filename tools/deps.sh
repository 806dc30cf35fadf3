#!/usr/bin/env bash
# Installs every Debian package the game, its server, its tests and its tools
# need. Run as root (or through sudo).
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential cmake pkg-config git ca-certificates \
  clang libclang-rt-14-dev clang-format clang-tidy \
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libopenal-dev libopenal1 \
  libcairo2-dev libfreetype-dev libsqlite3-dev libcurl4-openssl-dev \
  libcpp-httplib-dev libpq-dev postgresql libtomlplusplus-dev libcli11-dev libboost1.81-dev libicu-dev \
  libgtest-dev libgmock-dev googletest libbenchmark-dev \
  fonts-dejavu-core \
  libfontconfig-dev dpkg-dev desktop-file-utils appstream curl xvfb x11-utils
if [ "${TP_BENCH_DEPS:-0}" = 1 ]; then
  $SUDO apt-get install -y --no-install-recommends wrk nginx-light \
    xvfb libgl1-mesa-dri imagemagick python3 libx11-dev
fi
