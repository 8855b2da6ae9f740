#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds rivelta with its plugins, and starts it.
# Works from any folder; file names given to it are taken from where it was called.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release
bash "$root/scripts/setup.sh" run
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVELTA_TESTS=OFF -DRIVELTA_BENCH=OFF >/dev/null
cmake --build "$build"
cmake --install "$build" --prefix "$build/install" >/dev/null
exec "$build/install/bin/rivelta" "$@"
