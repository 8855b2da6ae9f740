#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows checks, as CTest runs them (see tests/windows/CMakeLists.txt):
#   run_windows_checks.sh build SOURCE_DIR OUT_DIR   cross-compile tests/windows/cross
#                                                    with MinGW and make the Wine prefix
#   run_windows_checks.sh run OUT_DIR PROGRAM        run one check program under Wine
# Exits 77 (CTest: skipped), saying why, where MinGW or Wine is missing.
set -euo pipefail
what=$1
skip() {
  echo "SKIPPED: $* (scripts/setup.sh test installs it)"
  exit 77
}
command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 ||
  skip "MinGW-w64 with POSIX threads (x86_64-w64-mingw32-g++-posix, Debian package g++-mingw-w64-x86-64) is not installed"
command -v wine >/dev/null 2>&1 ||
  skip "Wine (Debian packages wine and wine64) is not installed"

# A prefix of our own inside the build folder; no display, no debug chatter,
# and no offer to install Mono or Gecko, which the checks do not need.
prefix_of() { echo "$1/wineprefix"; }
unset DISPLAY WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

case "$what" in
build)
  src=$2 out=$3
  export WINEPREFIX; WINEPREFIX=$(prefix_of "$out")
  cmake -S "$src/tests/windows/cross" -B "$out/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$out/build"
  # The SDK header exports the example's seven plain names, whatever the
  # compiler's default calling convention.
  exports=$(x86_64-w64-mingw32-objdump -p "$out/build/plugins/BRX_Example.dll" |
            sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\]/ && NR > 1 {print $NF}' | sort | tr '\n' ' ')
  expected="BRX_about BRX_datain BRX_done BRX_getname BRX_getnch BRX_getstatus BRX_init "
  if [ "$exports" != "$expected" ]; then
    echo "BRX_Example.dll exports: $exports; expected: $expected" >&2
    exit 1
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    start=$(date +%s)
    wine wineboot --init >/dev/null 2>&1
    wineserver -w
    echo "Wine prefix created in $(( $(date +%s) - start )) s"
  fi
  ;;
run)
  out=$2 program=$3
  export WINEPREFIX; WINEPREFIX=$(prefix_of "$out")
  cd "$out/build"
  rm -rf work
  wine "./$program.exe"
  ;;
*)
  echo "usage: $0 build SOURCE_DIR OUT_DIR | run OUT_DIR PROGRAM" >&2
  exit 2
  ;;
esac
