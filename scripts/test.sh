#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Merrivan and runs every test.
#   ./scripts/test.sh                 normal build in build/
#   MERRIVAN_SANITIZE=ON ./scripts/test.sh   ASan+UBSan build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

sanitize="${MERRIVAN_SANITIZE:-OFF}"
if [ "$sanitize" = "ON" ]; then
  build_dir="${BUILD_DIR:-build-asan}"
  extra=(-DMERRIVAN_SANITIZE=ON -DMERRIVAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  build_dir="${BUILD_DIR:-build}"
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cmake -S . -B "$build_dir" -G Ninja -DMERRIVAN_WERROR=ON "${extra[@]}"
cmake --build "$build_dir" -j "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
