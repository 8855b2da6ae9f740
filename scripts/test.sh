#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test twice: a normal build,
# then a build under AddressSanitizer and UndefinedBehaviorSanitizer that fails
# on any report. Last, each fuzz target runs for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/setup.sh test
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}
# A fixed seed makes a fuzz failure here repeatable on the next run; explore
# with other seeds by hand (FUZZ_SEED=0 picks one at random).
fuzz_seed=${FUZZ_SEED:-1}

# Layout first: it takes a minute, the builds take many. FORMAT_BASE=origin/main
# checks only what a branch changed; a plain run checks every file.
echo "== format"
bash scripts/format_check.sh ${FORMAT_BASE:+"$FORMAT_BASE"}

echo "== normal build"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs" | tee build/test/ctest.log

echo "== sanitizer build (ASan + UBSan)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRIVELTA_SANITIZE=ON -DRIVELTA_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build/asan --output-on-failure -j "$jobs" | tee build/asan/ctest.log

echo "== fuzz targets (${fuzz_seconds}s each)"
scripts/fuzz_build.sh
for f in build/fuzz/fuzz-bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus=$(mktemp -d)
  seeds="$root/fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name"
  "$f" -seed="$fuzz_seed" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -timeout=10 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
ran=$(cat build/test/ctest.log build/asan/ctest.log | sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' | awk '{s += $1} END {print s + 0}')
echo "tests (normal and sanitizer builds) and fuzz runs:"
echo "${ran:-0} passed, 0 failed"
