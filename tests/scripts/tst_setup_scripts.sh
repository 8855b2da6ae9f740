#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/setup.sh and scripts/run.sh on a machine made of fakes: dpkg-query,
# apt-get, sudo, id and cmake are scripts that write what they were asked to
# a log, and PATH holds nothing else but a few plain tools. Nothing is
# installed or built.
# Usage: tst_setup_scripts.sh <scripts folder>
set -uo pipefail
scripts=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() {
  echo "FAIL [$case_name] $*"
  failed=$((failed + 1))
}

# A folder of fakes; sudo only when $2 is "sudo".
make_bin() {
  local bin=$1
  mkdir -p "$bin"
  for tool in bash grep env dirname mkdir cat chmod; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
  done
  # Packages named in FAKE_MISSING are not installed ("all": none is), those in
  # FAKE_REMOVED left their configuration behind.
  cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/bash
pkg=${!#}
case " $FAKE_MISSING " in *" all "*|*" $pkg "*) echo "dpkg-query: no packages found matching $pkg" >&2; exit 1;; esac
case " ${FAKE_REMOVED:-} " in *" $pkg "*) printf 'deinstall ok config-files'; exit 0;; esac
printf 'install ok installed'
FAKE
  cat >"$bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $* (${FAKE_VIA:-direct}, $DEBIAN_FRONTEND)" >>"$FAKE_LOG"
[ "$1" = "${FAKE_APT_FAILS:-}" ] && exit 100
exit 0
FAKE
  cat >"$bin/id" <<'FAKE'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
FAKE
  if [ "${2:-}" = sudo ]; then
    cat >"$bin/sudo" <<'FAKE'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
FAKE_VIA=sudo exec env "$@"
FAKE
  fi
  chmod +x "$bin"/*
}

make_bin "$work/with-sudo" sudo
make_bin "$work/without-sudo"

# case name | user id | sudo | scope | missing | removed | apt-get step that fails |
#   exit status | expected log lines (joined by ";") | expected message
cases=(
  "root, packages missing|0|sudo|run|qt6-base-dev cmake||| 0|apt-get update -qq (direct, noninteractive);apt-get install -y -qq cmake qt6-base-dev (direct, noninteractive)|"
  "root without sudo installed|0|no|run|ninja-build||| 0|apt-get update -qq (direct, noninteractive);apt-get install -y -qq ninja-build (direct, noninteractive)|"
  "user with sudo|1000|sudo|run|cmake|||0|sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq;apt-get update -qq (sudo, noninteractive);sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake;apt-get install -y -qq cmake (sudo, noninteractive)|"
  "user without sudo|1000|no|run|cmake|||1||install them as root (apt-get install cmake)"
  "nothing missing, no sudo|1000|no|test||||0||"
  "removed package counts as missing|0|no|run||cmake||0|apt-get update -qq (direct, noninteractive);apt-get install -y -qq cmake (direct, noninteractive)|"
  "test packages not needed to run|1000|no|run|xvfb tshark|||0||"
  "test packages needed to test|0|no|test|xvfb tshark|||0|apt-get update -qq (direct, noninteractive);apt-get install -y -qq xvfb tshark (direct, noninteractive)|"
  "music's build packages, as root|0|no|run|libgstreamer1.0-dev gstreamer1.0-libav libaubio-dev|||0|apt-get update -qq (direct, noninteractive);apt-get install -y -qq libgstreamer1.0-dev gstreamer1.0-libav libaubio-dev (direct, noninteractive)|"
  "the null sink's server only to test|0|no|run|pulseaudio pulseaudio-utils|||0||"
  "the null sink's server to test|0|no|test|pulseaudio pulseaudio-utils|||0|apt-get update -qq (direct, noninteractive);apt-get install -y -qq pulseaudio pulseaudio-utils (direct, noninteractive)|"
  "apt-get update fails|0|no|run|cmake||update|1|apt-get update -qq (direct, noninteractive)|apt-get update failed"
  "apt-get install fails|1000|sudo|run|cmake||install|1|sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq;apt-get update -qq (sudo, noninteractive);sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq cmake;apt-get install -y -qq cmake (sudo, noninteractive)|apt-get install failed for: cmake"
)

for row in "${cases[@]}"; do
  IFS='|' read -r case_name uid sudo scope missing removed fails status log message <<<"$row"
  status=${status// /}
  bin=$work/without-sudo
  [ "$sudo" = sudo ] && bin=$work/with-sudo
  : >"$work/log"
  out=$(env -i PATH="$bin" FAKE_LOG="$work/log" FAKE_UID="$uid" FAKE_MISSING="$missing" \
        FAKE_REMOVED="$removed" FAKE_APT_FAILS="$fails" /bin/bash "$scripts/setup.sh" "$scope" 2>&1)
  rc=$?
  if [ "$status" = 0 ]; then
    [ "$rc" -eq 0 ] || fail "exit status $rc, expected 0: $out"
  else
    [ "$rc" -ne 0 ] || fail "exit status 0, expected a failure"
  fi
  expected=$(printf '%s' "$log" | tr ';' '\n')
  actual=$(cat "$work/log")
  [ "$actual" = "$expected" ] || fail "calls were:
$actual
expected:
$expected"
  if [ -n "$message" ]; then
    case "$out" in *"$message"*) ;; *) fail "message '$message' missing from: $out" ;; esac
  fi
done

# run.sh from anywhere: a copy of the scripts in a clone whose path has a
# blank, a fake cmake that records which tree it builds and installs a fake
# rivelta that records where it starts and its arguments: a file named
# relative to the caller's folder must still be found.
clone="$work/my clone"
mkdir -p "$clone/scripts" "$work/elsewhere"
cp "$scripts/run.sh" "$scripts/setup.sh" "$clone/scripts/"
cat >"$work/with-sudo/cmake" <<'FAKE'
#!/bin/bash
case "$1" in
  -S) echo "configure $2 into $4" >>"$FAKE_LOG" ;;
  --build) echo "build $2" >>"$FAKE_LOG"; [ -n "${FAKE_BUILD_FAILS:-}" ] && exit 1 ;;
  --install) echo "install $2 into $4" >>"$FAKE_LOG" ;;
esac
if [ "$1" = --install ]; then
  mkdir -p "$4/bin"
  printf '#!/bin/bash\necho "rivelta in $PWD: $*" >>"$FAKE_LOG"\n' >"$4/bin/rivelta"
  chmod +x "$4/bin/rivelta"
fi
exit 0
FAKE
chmod +x "$work/with-sudo/cmake"

# case name | current folder | how run.sh is named | build fails
run_cases=(
  "run.sh from the clone|$clone|scripts/run.sh|"
  "run.sh from its own folder|$clone/scripts|./run.sh|"
  "run.sh from elsewhere, relative|$work/elsewhere|../my clone/scripts/run.sh|"
  "run.sh from elsewhere, absolute|/|$clone/scripts/run.sh|"
  "run.sh stops when the build fails|$work/elsewhere|$clone/scripts/run.sh|yes"
)
for row in "${run_cases[@]}"; do
  IFS='|' read -r case_name folder script build_fails <<<"$row"
  rm -rf "$clone/build"
  : >"$work/log"
  out=$(cd "$folder" && env -i PATH="$work/with-sudo" FAKE_LOG="$work/log" FAKE_UID=1000 FAKE_MISSING= \
        FAKE_BUILD_FAILS="$build_fails" /bin/bash "$script" "a pattern.LTP" 2>&1)
  rc=$?
  if [ -n "$build_fails" ]; then
    expected=$(echo "configure $clone into $clone/build/release"; echo "build $clone/build/release")
    [ "$rc" -ne 0 ] || fail "exit status 0 after a failed build"
  else
    expected=$(echo "configure $clone into $clone/build/release"; echo "build $clone/build/release"
               echo "install $clone/build/release into $clone/build/release/install"
               echo "rivelta in $folder: a pattern.LTP")
    [ "$rc" -eq 0 ] || fail "exit status $rc: $out"
  fi
  actual=$(cat "$work/log")
  [ "$actual" = "$expected" ] || fail "calls were:
$actual
expected:
$expected"
done

[ "$failed" -eq 0 ] && echo "set-up and run scripts: all cases passed"
exit $((failed > 0))
