#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Retakes the rig guide's picture (docs/images/rivelta-rig.png) as a user
# would make it: on a virtual display with a window manager, the editor
# starts with a rig that has only a picture, eight lamps are laid out on it
# by double-clicks (the Lamp dialog names each), and a chase of the eight
# channels plays. No plugin is loaded, so nothing leaves the machine.
# Usage: scripts/rig_screenshot.sh [build folder]   (default: build/test)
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
Xvfb "$DISPLAY" -screen 0 1240x440x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1

export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Rivelta"
cat >"$XDG_CONFIG_HOME/Rivelta/settings.conf" <<EOF
[Software\\Rivelta]
MainFormLeft:int=10
MainFormTop:int=10
MainFormWidth:int=514
MainFormHeight:int=370
EOF

# A house at dusk, drawn: sky, roof, wall, windows, door, garden.
convert -size 1280x720 gradient:'#0b1030-#2c3a66' \
  -fill '#16321c' -draw 'rectangle 0,600 1280,720' \
  -fill '#6e5a4c' -draw 'rectangle 300,330 980,600' \
  -fill '#3b2620' -draw 'polygon 250,340 640,120 1030,340' \
  -fill '#1c1c2c' -draw 'rectangle 370,400 480,490' -draw 'rectangle 800,400 910,490' \
  -fill '#2a1a12' -draw 'rectangle 600,450 680,600' \
  "$HOME/house.png"
printf '{"format": "rivelta-rig", "version": 1, "picture": "house.png", "lamps": []}\n' >"$HOME/house.rvrig"

# A chase over channels 1 to 8: two lamps four apart walk along.
{
  printf '%s\r\n' "$(printf '1%.0s' $(seq 32))"
  for r in 0 1 2 3; do
    row=$(printf '0%.0s' $(seq 32))
    row=${row:0:r}1${row:r+1}
    row=${row:0:r+4}1${row:r+5}
    printf '%s\r\n' "$row"
  done
  printf '%s\r\n' "$(printf '0%.0s' $(seq 32))"
  printf '*Start=1\r\n*Stop=4\r\n*Speed=500\r\n'
} >"$HOME/chase.LTP"

"$build/rivelta/rivelta" --no-plugin --rig "$HOME/house.rvrig" "$HOME/chase.LTP" >"$work/rivelta.log" 2>&1 & pids+=($!)
find_window() {
  local id=
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "rig_screenshot: no window $1" >&2; cat "$work/rivelta.log" >&2; exit 1; }
  echo "$id"
}
window=$(find_window '^Rivelta$')
dock=$(find_window '^Rig preview$')
sleep 1

# The picture fills the preview's drawing area below its tool bar; the lamps
# go on the roof's edges, the wall's corners and the door, as fractions of it.
eval "$(xwininfo -id "$dock" | awk '/Width:/{print "dw="$2} /Height:/{print "dh="$2}')"
toolbar=34
status=20
area_h=$((dh - toolbar - status))
pic_w=$((area_h * 16 / 9)); [ "$pic_w" -le "$dw" ] || pic_w=$dw
pic_h=$((pic_w * 9 / 16))
pic_x=$(((dw - pic_w) / 2))
pic_y=$((toolbar + (area_h - pic_h) / 2))
names=("roof left" "roof top" "roof right" "eaves right" "door" "eaves left" "window left" "window right")
spots=("0.24 0.44" "0.50 0.18" "0.76 0.44" "0.75 0.78" "0.50 0.60" "0.25 0.78" "0.33 0.62" "0.67 0.62")
for i in "${!names[@]}"; do
  read -r fx fy <<<"${spots[$i]}"
  x=$(awk -v a="$pic_x" -v w="$pic_w" -v f="$fx" 'BEGIN{printf "%d", a + w * f}')
  y=$(awk -v a="$pic_y" -v h="$pic_h" -v f="$fy" 'BEGIN{printf "%d", a + h * f}')
  xdotool mousemove --window "$dock" "$x" "$y" click --repeat 2 --delay 60 1
  # The Lamp dialog opens with its channel (the lowest free one) in focus.
  for _ in $(seq 50); do
    [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = Lamp ] && break
    sleep 0.1
  done
  xdotool key Tab type --delay 20 "${names[$i]}"
  xdotool key Return
  sleep 0.4
done

xdotool windowactivate --sync "$window"
xdotool key F5   # play
sleep 1.3
import -window root "$work/shot.png"
# The two windows on the black desktop, without the empty rest of it.
convert "$work/shot.png" -trim +repage "$images/rivelta-rig.png"
echo "wrote $images/rivelta-rig.png"
