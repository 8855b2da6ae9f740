#!/usr/bin/env bash
# Installs the Debian packages the suite needs, and only those still missing.
# Usage: scripts/setup.sh [run|test]   (run: enough to build and start; test: everything)
set -euo pipefail
what=${1:-test}

run_pkgs=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          qt6-qpa-plugins libgl-dev fonts-dejavu-core)
test_pkgs=(libbenchmark-dev clang-14 libclang-rt-14-dev llvm-14 xvfb xauth tshark)

pkgs=("${run_pkgs[@]}")
[ "$what" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo -E apt-get install -y -qq "${missing[@]}"
