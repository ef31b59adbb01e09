#!/usr/bin/env bash
# Builds Brenlo and writes docs/brenlo.png: its window on a fresh X server
# (Xvfb, no window manager, so no frame), after mixing a colour in it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release

work=$(mktemp -d)
xvfb_pid=
brenlo_pid=
cleanup() {
    [[ -n $brenlo_pid ]] && kill "$brenlo_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/xvfb.sh
start_xvfb "$work" 800x600x24

QT_QPA_PLATFORM=xcb build-release/app/Brenlo &
brenlo_pid=$!
window=$(wait_for_window "$brenlo_pid") || { echo "Brenlo showed no window" >&2; exit 1; }

# Green 128 in the decimal column, then blue C0 in the hex column.
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 124 168 click 1 key ctrl+a type 128
xdotool mousemove --window "$window" 244 240 click 1 key ctrl+a type c0
sleep 1

eval "$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { print "x=" $4 } /Absolute upper-left Y/ { print "y=" $4 }
                                    /Width:/ { print "w=" $2 } /Height:/ { print "h=" $2 }')"
mkdir -p docs
import -window root -crop "${w}x${h}+${x}+${y}" +repage docs/brenlo.png
echo "wrote docs/brenlo.png (${w}x${h})"
