#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup.sh
cmake --preset release
cmake --build --preset release -j"$(nproc)"
if [ -x build-release/bin/VeskDfmConvert ]; then
    exec build-release/bin/VeskDfmConvert "$@"
fi
exec build-release/bin/veskdfm --help
