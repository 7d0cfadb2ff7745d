#!/usr/bin/env bash
# Cross-builds the converter, the finder and veskdfm for Windows, runs their tests under wine
# and packs veskdfm.exe into a zip (build-windows/VeskDfmConvert-*-win64.zip).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh --windows
cmake --preset windows
cmake --build --preset windows -j"$(nproc)"
ctest --preset windows -j"$(nproc)"
(cd build-windows && cpack -G ZIP)
