#!/usr/bin/env bash
# Cross-builds the program for Windows (the windows too when Qt for Windows lies beside the
# project in ../shared/winsdk), runs its tests under wine and packs the zip
# (build-windows/VeskDfmConvert-*-win64.zip).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh --windows
cmake --preset windows
cmake --build --preset windows -j"$(nproc)"
ctest --preset windows -j"$(nproc)"
(cd build-windows && cpack -G ZIP)
