#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Retakes the guides' pictures of the editor (docs/images/rivelta*.png): the
# real window, framed by a window manager on a virtual display, playing a
# chase through BRX_Network to 127.0.0.1, so nothing leaves the machine.
# Usage: scripts/screenshots.sh [build folder]   (default: build/test)
# Needs the test packages of scripts/setup.sh (Xvfb, openbox, xdotool, ImageMagick).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/test}" && pwd)
images=$root/docs/images
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=:$((200 + RANDOM % 300))
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1

# A home of its own: the last plugin and the network target in its settings.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Rivelta"
cat >"$XDG_CONFIG_HOME/Rivelta/settings.conf" <<EOF
[Software\\Rivelta]
MainFormLeft:int=40
MainFormTop:int=40
MainFormWidth:int=514
MainFormHeight:int=370
BRXPFilename:text=$build/plugins-out/BRX_Network.so
EOF
cat >"$XDG_CONFIG_HOME/Rivelta/BRX_Network.conf" <<EOF
version=1
protocol=sacn
delivery=unicast
host=127.0.0.1
universe=1
start=1
values=levels
interface=
cid=5f0e6d1c-2b7a-4c1e-9a55-0d4f3c2b1a99
maxrate=standard
EOF
# Eight steps of a chase: two lamps four apart walk along.
{
  printf '%s\r\n' "$(printf '1%.0s' $(seq 32))"
  for r in 0 1 2 3 0 1 2 3; do
    row=$(printf '0%.0s' $(seq 32))
    row=${row:0:r}1${row:r+1}
    row=${row:0:r+4}1${row:r+5}
    printf '%s\r\n' "$row"
  done
  printf '%s\r\n' "$(printf '0%.0s' $(seq 32))"
  printf '*Start=2\r\n*Stop=7\r\n*Speed=300\r\n'
} >"$HOME/chase.LTP"

"$build/rivelta/rivelta" "$HOME/chase.LTP" >"$work/rivelta.log" 2>&1 & pids+=($!)
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Rivelta$' 2>/dev/null | tail -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshots: the window did not open" >&2; cat "$work/rivelta.log" >&2; exit 1; }
xdotool windowactivate --sync "$window"
sleep 1

# The window with its frame, as the user sees it.
shoot() {
  local x y w h left right top bottom
  eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4}
                                         /Width:/{print "w="$2} /Height:/{print "h="$2}')"
  read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  import -window root -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" +repage "$1"
  echo "wrote $1"
}

xdotool key F5              # play
sleep 2
shoot "$images/rivelta-playing.png"
xdotool key alt+p           # the Playback menu
sleep 1
shoot "$images/rivelta.png"
xdotool key Escape
xdotool key alt+l           # the Help menu
sleep 1
shoot "$images/rivelta-help-menu.png"
xdotool key Escape Escape   # close the menu, stop
