#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a virtual display of its own with a window manager, as
# scripts/screenshots.sh starts them, and ends both afterwards.
# Usage: bench/music/run_under_xvfb.sh build/test/bench/music/bench_editor_music [SECONDS [SETTLE_MS]]
set -euo pipefail
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

export DISPLAY=:$((200 + RANDOM % 300))
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
"$@"
