#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the suite needs, and only those still missing.
# Usage: scripts/setup.sh [run|test]   (run: enough to build and start; test: everything)
set -euo pipefail
what=${1:-test}

run_pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          qt6-qpa-plugins qt6-svg-dev libgl-dev fonts-dejavu-core libmd4c-dev libmd4c-html0-dev
          libola-dev libcpp-httplib-dev libssl-dev libnova-dev
          libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
          gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-pulseaudio gstreamer1.0-alsa
          libaubio-dev)
# The audio tests play into a PulseAudio server of their own with a null sink.
# systemd-analyze checks the player guide's unit.
# The guides' pictures are taken in a framed window on a virtual display
# (scripts/screenshots.sh): openbox frames it, xdotool drives it, ImageMagick takes it.
test_pkgs=(libbenchmark-dev ccache clang-14 libclang-rt-14-dev llvm-14 xvfb xauth tshark
           desktop-file-utils appstream shared-mime-info dpkg-dev file ola
           g++-mingw-w64-x86-64 wine wine64 pulseaudio pulseaudio-utils
           chromium chromium-driver python3-selenium
           x11-utils openbox xdotool imagemagick clang-format-14 systemd)

pkgs=("${run_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
# As root apt-get runs as it is; anyone else needs sudo, and is told how when it is not there.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: these packages are missing and this user cannot install them: ${missing[*]}" >&2
    echo "setup: install them as root (apt-get install ${missing[*]}), or install sudo, then run this again." >&2
    exit 1
  fi
  as_root=(sudo DEBIAN_FRONTEND=noninteractive)
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get update -qq; then
  echo "setup: apt-get update failed; check the network and the package sources, then run this again." >&2
  exit 1
fi
if ! "${as_root[@]}" apt-get install -y -qq "${missing[@]}"; then
  echo "setup: apt-get install failed for: ${missing[*]}" >&2
  exit 1
fi
