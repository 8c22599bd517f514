#!/usr/bin/env bash
# Short fuzzing runs of the parsers: builds the libFuzzer targets with clang in build-fuzz/, then
# runs every target the build lists (build-fuzz/fuzz/targets.txt) for an equal share of a total
# budget, on a scratch copy of the seed corpus the build made from the project's fixtures.
#   ./scripts/fuzz.sh                               90 s in all (CI)
#   FUZZ_SECONDS=1800 ./scripts/fuzz.sh              a longer run
#   FUZZ_TARGETS="qbe_fuzz rdl_fuzz" ./scripts/fuzz.sh   only these
#   FUZZ_JOBS=4 ./scripts/fuzz.sh                    build with at most 4 jobs
# An input that breaks a target is kept in build-fuzz/fuzz/findings/<target>/ and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."

total="${FUZZ_SECONDS:-90}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DMERRIVAN_BUILD_FUZZ=ON \
  -DMERRIVAN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j "${FUZZ_JOBS:-$(nproc)}" --target merrivan_fuzz_targets

targets=()
corpora=()
while read -r name corpus; do
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then
    continue
  fi
  targets+=("$name")
  corpora+=("$corpus")
done <"$build_dir/fuzz/targets.txt"
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no target to run" >&2
  exit 1
fi
share=$((total / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1

export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for i in "${!targets[@]}"; do
  name="${targets[$i]}"
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  set +e
  "$build_dir/fuzz/$name" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" \
    "$work/$name/corpus" "${corpora[$i]}" >"$work/$name/log" 2>&1
  status=$?
  set -e
  # The last status line: "#N DONE cov: C ft: F corp: ... exec/s: E rss: ..."
  stats="$(grep -E '^#[0-9]+' "$work/$name/log" | tail -n 1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$stats")"
  execs="$(sed -n 's/.* exec\/s: \([0-9]*\).*/\1/p' <<<"$stats")"
  runs="$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$stats")"
  printf 'fuzz: %-20s %4ss  runs %-9s exec/s %-7s cov %s\n' "$name" "$share" "${runs:-?}" \
    "${execs:-?}" "${cov:-?}"
  if [ $status -ne 0 ]; then
    failed=1
    findings="$build_dir/fuzz/findings/$name"
    mkdir -p "$findings"
    cp "$work/$name/artifacts/"* "$findings/" 2>/dev/null || true
    echo "fuzz: $name found an input that breaks it (kept in $findings):" >&2
    grep -E 'ERROR|SUMMARY|==[0-9]+==|#[0-9]+ 0x' "$work/$name/log" | head -n 30 >&2
  fi
done
if [ $failed -ne 0 ]; then
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${share}s each without a finding"
