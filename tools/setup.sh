#!/usr/bin/env bash
# Installs the Debian packages that the program, its tests, benchmarks and fuzz target need.
# The window tests that need a real desktop run on Xvfb with openbox, driven by xdotool and
# read with xprop (x11-utils) and libxcb. The Debian packages are made by cpack with dpkg-dev
# and checked by lintian; the version-control tests run git; CI checks the format with
# clang-format. With --windows also the MinGW-w64 cross compiler and wine with its fonts (the
# window tests measure text in them), for the windows preset.
set -euo pipefail

packages=(cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
          qt6-base-dev libqscintilla2-qt6-dev clang-14 libclang-rt-14-dev fonts-dejavu-core
          xvfb xauth openbox xdotool x11-utils libxcb1-dev
          dpkg-dev lintian git clang-format)
if [ "${1:-}" = "--windows" ]; then
    packages+=(g++-mingw-w64-x86-64-posix wine64 fonts-wine)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
