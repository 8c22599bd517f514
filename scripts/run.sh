#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds Merrivan and starts it.
#   ./scripts/run.sh [DATA_DIRECTORY]
# The data directory (default: ~/Merrivan) holds your tables; it lives outside
# the build tree, so a clean build never touches your data.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target merrivan

data_dir="${1:-$HOME/Merrivan}"
mkdir -p "$data_dir"
exec ./build/app/merrivan "$data_dir"
