#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets into build/fuzz/fuzz-bin: clang with libFuzzer, and
# the code they reach instrumented for coverage and the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRIVELTA_FUZZ=ON -DRIVELTA_TESTS=OFF -DRIVELTA_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)" --target fuzzers
