#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Names every C and C++ file whose text differs from what clang-format makes
# of it under the project's .clang-format, and exits 1 if there is one.
#   scripts/format_check.sh          every file in the tree
#   scripts/format_check.sh BASE     only files changed since commit BASE
#                                    (committed or not, new ones too),
#                                    e.g. origin/main
# The tree was formatted once as a whole, so any file named here is one a
# change left unformatted: `clang-format -i FILE` mends it. The plugin SDK
# keeps the plain C layout its guide quotes word for word.
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format-14}
command -v "$format" >/dev/null 2>&1 || format=clang-format
patterns=('*.c' '*.cpp' '*.h' ':!:plugins/sdk/*')
if [ $# -gt 0 ]; then
  list() {
    git diff -z --name-only --diff-filter=ACMR "$1" -- "${patterns[@]}"
    git ls-files -z --others --exclude-standard -- "${patterns[@]}"
  }
else
  list() { git ls-files -z -- "${patterns[@]}"; }
fi
drift=()
checked=0
while IFS= read -r -d '' f; do
  checked=$((checked + 1))
  if ! "$format" --style=file "$f" | cmp -s - "$f"; then
    drift+=("$f")
  fi
done < <(list "$@")
if [ ${#drift[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (run clang-format -i on them):" >&2
  printf '  %s\n' "${drift[@]}" >&2
  exit 1
fi
echo "format: $checked C and C++ files as .clang-format says"
