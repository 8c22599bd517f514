#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Merrivan and runs every test.
#   ./scripts/test.sh                 normal build in build/
#   MERRIVAN_SANITIZE=ON ./scripts/test.sh   ASan, LeakSanitizer and UBSan build in build-asan/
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
# The tests run with every form's invariants checked after each operation of the form runtime.
cmake -S . -B "$build_dir" -G Ninja -DMERRIVAN_WERROR=ON -DMERRIVAN_FORM_CHECKS=ON "${extra[@]}"
cmake --build "$build_dir" -j "$(nproc)"
echo "test.sh: the build in $build_dir took $((SECONDS - started)) s"

tally="$build_dir/ci-tally.tsv"
: >"$tally"
export QT_QPA_PLATFORM=offscreen
# LeakSanitizer reports what a test program or the merrivan program leaks when it ends, and fails
# it; what a system library keeps for good is suppressed by name in scripts/lsan.supp. It stops the
# program's threads with ptrace: where ptrace is refused (some containers) it can not run at all,
# and the leak check is counted as a skip (.ci/allowed-skips must allow it).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
if [ "$sanitize" = "ON" ] && [[ "$ASAN_OPTIONS" == *detect_leaks=1* ]]; then
  if ! probe="$("$build_dir/app/merrivan" --version 2>&1)"; then
    if ! grep -q "LeakSanitizer has encountered a fatal error" <<<"$probe"; then
      echo "test.sh: merrivan --version failed: $probe" >&2
      exit 1
    fi
    echo "test.sh: LeakSanitizer can not run here: $probe"
    export ASAN_OPTIONS="${ASAN_OPTIONS//detect_leaks=1/detect_leaks=0}"
    ./scripts/ci_tally.py add "$tally" skipped "leak-check (sanitizer build)" "$probe"
  fi
fi
results="$PWD/$build_dir/ctest-results.xml"
rm -f "$results"
started=$SECONDS
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600 --output-junit "$results"
echo "test.sh: ctest in $build_dir took $((SECONDS - started)) s"

./scripts/ci_tally.py junit "$tally" "$results" "$pass"
if [ -n "${MERRIVAN_CI_TALLY:-}" ]; then
  cat "$tally" >>"$MERRIVAN_CI_TALLY"
fi
./scripts/ci_tally.py check "$tally" .ci/allowed-skips "tests:"
