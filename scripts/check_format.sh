#!/usr/bin/env bash
# Fails when a tracked C++ file differs from .clang-format; lists the files that do.
# To mend: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

unformatted=()
while IFS= read -r -d '' file; do
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#unformatted[@]} -ne 0 ]; then
  printf '%s\n' "${unformatted[@]}"
  echo "check_format: ${#unformatted[@]} file(s) differ from .clang-format (clang-format -i FILE)"
  exit 1
fi
echo "check_format: every C++ file follows .clang-format"
