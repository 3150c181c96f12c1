#!/usr/bin/env bash
# Makes docs/window-resized.png and docs/window-maximised.png: the game in real windows under Xvfb and
# openbox, four at once resized to other shapes, and one maximised on a 1366 x 768 screen.
#
# Usage: tools/window_pictures.sh [BUILD_DIR]   (default build; needs Xvfb, openbox, wmctrl, xdotool,
# python3-xlib and python3-pil from Debian)
set -euo pipefail
cd "$(dirname "$0")/.."
game="$PWD/${1:-build}/desktop/freecell"
[ -x "$game" ] || { echo "window_pictures: no $game (build it first)" >&2; exit 2; }
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One screen with a window manager; echoes the display's name.
screen() {
  local n=$1 size=$2
  Xvfb ":$n" -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  DISPLAY=":$n" openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
}

# A copy of the game with its own fresh data folder (so the same first deal in every copy).
start() {
  local display=$1 name=$2
  mkdir -p "$work/$name"
  HOME="$work/$name" DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    "$game" >/dev/null 2>&1 &
  pids+=($!)
  local pid=$!
  for _ in $(seq 200); do
    DISPLAY="$display" xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    sleep 0.05
  done
  echo "$pid"
}

grab() {
  DISPLAY=$1 /usr/bin/python3 - "$2" "${3:-1}" <<'PY'
import sys
from Xlib import X, display
from PIL import Image
d = display.Display()
root = d.screen().root
g = root.get_geometry()
img = root.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
pic = Image.frombytes("RGB", (g.width, g.height), img.data, "raw", "BGRX")
scale = float(sys.argv[2])
if scale != 1:
    pic = pic.resize((round(g.width * scale), round(g.height * scale)), Image.LANCZOS)
pic.save(sys.argv[1], optimize=True)
PY
}

# Four windows on 1920 x 1080: a tall one keeps the portrait table, the wider ones lay
# the table out across.
n=$((90 + RANDOM % 100))
screen "$n" 1920x1080
d=":$n"
place=("0,0,520,1040" "530,0,800,600" "1340,0,580,600" "530,640,1390,400")
for i in 0 1 2 3; do
  pid=$(start "$d" "w$i")
  win=$(DISPLAY=$d xdotool search --onlyvisible --pid "$pid" | head -1)
  DISPLAY=$d wmctrl -i -r "$win" -b remove,maximized_vert,maximized_horz
  DISPLAY=$d wmctrl -i -r "$win" -e "0,${place[$i]}"
done
sleep 4
grab "$d" docs/window-resized.png 0.75

# Maximised on a laptop's screen.
n=$((n + 1))
screen "$n" 1366x768
start ":$n" max >/dev/null
sleep 4
grab ":$n" docs/window-maximised.png
echo "window_pictures: wrote docs/window-resized.png and docs/window-maximised.png"
