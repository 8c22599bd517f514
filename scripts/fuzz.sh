#!/usr/bin/env bash
# Short fuzzing runs of the parsers: builds the libFuzzer targets with clang in build-fuzz/ and
# runs each for FUZZ_SECONDS (60 by default) on a scratch copy of its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-60}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DMERRIVAN_BUILD_FUZZ=ON \
  -DMERRIVAN_BUILD_GUI=OFF -DMERRIVAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target fdl_fuzz

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus/fdl "$work/corpus"
mkdir -p "$work/artifacts"
"$build_dir/fuzz/fdl_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" "$work/corpus" 2>&1 | tail -n 5
echo "fuzz: fdl_fuzz ran ${seconds}s without a finding"
