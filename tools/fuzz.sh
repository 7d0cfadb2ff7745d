#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer and the sanitizers; the fuzz preset) and runs each
# for SECONDS (default 30) on its seed corpus; a finding fails and lies in build-fuzz/findings/.
# What the runs add to the corpus is thrown away, so the seeds in the repository stay as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}

cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"
mkdir -p build-fuzz/findings
grown=$(mktemp -d)
trap 'rm -rf "$grown"' EXIT
for target in convert:fuzz/corpus text_reader:fuzz/corpus-text; do
    name=${target%%:*}
    mkdir -p "$grown/$name"
    build-fuzz/bin/fuzz_"$name" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
        -timeout=10 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ \
        "$grown/$name" "${target#*:}"
done
