#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Names every C and C++ file whose text differs from what clang-format makes
# of it under the project's .clang-format, and exits 1 if there is one.
# The tree was formatted once as a whole, so any file named here is one a
# change left unformatted: `clang-format -i FILE` mends it.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null 2>&1 || format=clang-format
drift=()
while IFS= read -r -d '' f; do
  if ! "$format" --style=file "$f" | cmp -s - "$f"; then
    drift+=("$f")
  fi
done < <(git ls-files -z '*.c' '*.cpp' '*.h' ':!:tests/windows/cross/*')
if [ ${#drift[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (run clang-format -i on them):" >&2
  printf '  %s\n' "${drift[@]}" >&2
  exit 1
fi
echo "format: every C and C++ file as .clang-format says"
