#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Grows the committed fuzz corpus: runs each fuzz target for a while on its
# corpus in fuzz/corpus/, then merges back the inputs that reach code the
# corpus did not, keeping only small files. Commit what it adds.
#   FUZZ_SECONDS  how long each target runs (default 300)
#   FUZZ_MAX_LEN  the largest input kept, in bytes (default 1024)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-300}
max_len=${FUZZ_MAX_LEN:-1024}
scripts/fuzz_build.sh
for f in build/fuzz/fuzz-bin/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="fuzz/corpus/${name#fuzz_}"
  found=$(mktemp -d)
  mkdir -p "$corpus"
  echo "-- $name"
  "$f" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    "$found" "$corpus" 2>&1 | tail -n 1
  "$f" -merge=1 -max_len="$max_len" "$corpus" "$found" 2>&1 | tail -n 1
  rm -rf "$found"
done
git status --short fuzz/corpus
