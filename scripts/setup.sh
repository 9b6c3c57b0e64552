#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libcairo2-dev libpango1.0-dev libharfbuzz-dev libfreetype-dev
  libfontconfig-dev libpng-dev libjpeg62-turbo-dev libpugixml-dev
  nlohmann-json3-dev libpcre2-dev libsndfile1-dev libsimdjson-dev
  xvfb xauth xdotool x11-utils xfonts-base imagemagick
  fonts-dotgothic16 fonts-misaki fonts-dejavu-core
  # Where a hung end-to-end run waits, in its report.
  gdb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
