#!/usr/bin/env bash
# Installs what is missing, builds rivelta with its plugins, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVELTA_TESTS=OFF -DRIVELTA_BENCH=OFF >/dev/null
cmake --build build/release
cmake --install build/release --prefix build/release/install >/dev/null
exec build/release/install/bin/rivelta "$@"
