#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Merrivan and runs every test.
#   ./scripts/test.sh                 normal build in build/
#   MERRIVAN_SANITIZE=ON ./scripts/test.sh   ASan+UBSan build in build-asan/
# A test that skips fails the run unless .ci/allowed-skips names it with the reason; the last line
# counts the tests: "tests: N passed, 0 failed, K skipped: NAME (reason), ...". With
# MERRIVAN_CI_TALLY set, the results are added to that file too (.ci/run counts all its passes).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

sanitize="${MERRIVAN_SANITIZE:-OFF}"
if [ "$sanitize" = "ON" ]; then
  build_dir="${BUILD_DIR:-build-asan}"
  extra=(-DMERRIVAN_SANITIZE=ON -DMERRIVAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
  pass="sanitizer build"
else
  build_dir="${BUILD_DIR:-build}"
  extra=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  pass=""
fi

started=$SECONDS
cmake -S . -B "$build_dir" -G Ninja -DMERRIVAN_WERROR=ON "${extra[@]}"
cmake --build "$build_dir" -j "$(nproc)"
echo "test.sh: the build in $build_dir took $((SECONDS - started)) s"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
results="$PWD/$build_dir/ctest-results.xml"
rm -f "$results"
started=$SECONDS
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600 --output-junit "$results"
echo "test.sh: ctest in $build_dir took $((SECONDS - started)) s"

tally="$build_dir/ci-tally.tsv"
: >"$tally"
./scripts/ci_tally.py junit "$tally" "$results" "$pass"
if [ -n "${MERRIVAN_CI_TALLY:-}" ]; then
  cat "$tally" >>"$MERRIVAN_CI_TALLY"
fi
./scripts/ci_tally.py check "$tally" .ci/allowed-skips "tests:"
