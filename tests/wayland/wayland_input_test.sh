#!/usr/bin/env bash
# Brenlo's own executable on Wayland with a seat: weston's X11 backend (pixman)
# inside an Xvfb of its own, so that xdotool's keys and clicks on weston's X
# window reach Brenlo through the compositor; its own runtime folder and socket,
# and a private D-Bus session for the accessibility bus. The checks themselves
# are in wayland_input_test.py.
# Usage: wayland_input_test.sh BRENLO [SCREENSHOT_COPY]
set -uo pipefail

brenlo=$1
screenshot_copy=${2:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
xvfb_pid=
weston_pid=
cleanup() {
    [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$here/../../scripts/xvfb.sh"
# Larger than weston's output, and the pointer parked outside weston's window
# until weston has drawn: weston 10's X11 backend reads an EnterNotify that
# comes before its first repaint as a NaN position and leaves its pointer at
# (0,0), on the panel's terminal launcher, where the first click starts a
# terminal that takes the keys. The test's first click brings the pointer in.
start_xvfb "$work" 1024x768x24 || { echo "FAIL: no X server"; exit 1; }
xdotool mousemove 1000 750

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=brenlo-x11-test-$$
# No input method: weston's on-screen keyboard would open over the window
# whenever a box takes the focus. No key repeats: Qt repeats a key itself while
# it is held, as it is when a loaded machine holds up xdotool.
printf '[input-method]\npath=\n[keyboard]\nrepeat-rate=0\n' >"$work/weston.ini"
weston --backend=x11-backend.so --use-pixman --output-count=1 --width=800 --height=600 --idle-time=0 \
    --config="$work/weston.ini" --socket="$WAYLAND_DISPLAY" >"$work/weston.log" 2>&1 &
weston_pid=$!
weston_window=
for _ in $(seq 300); do
    if [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]]; then
        weston_window=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
        [[ -n $weston_window ]] && break
    fi
    sleep 0.1
done
[[ -n $weston_window ]] || { cat "$work/weston.log"; echo "FAIL: weston did not start on the X server"; exit 1; }

# Weston's output fades in from black after its first repaint: its centre
# reads the same, not black, twice in a row once weston has drawn and settled.
centre() { import -window "$weston_window" -crop 1x1+400+300 -depth 8 txt:- 2>/dev/null | tail -n 1 | cut -d' ' -f2; }
previous= drawn=
for _ in $(seq 300); do
    current=$(centre)
    [[ -n $current && $current != "(0,0,0)" && $current == "$previous" ]] && drawn=yes && break
    previous=$current
    sleep 0.1
done
[[ -n $drawn ]] || { cat "$work/weston.log"; echo "FAIL: weston never drew"; exit 1; }

export QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Debian's python, which has pyatspi, whatever python3 is first on PATH; it
# imports the shared reader from the source tree and must write nothing there.
export PYTHONDONTWRITEBYTECODE=1
dbus-run-session -- /usr/bin/python3 "$here/wayland_input_test.py" "$brenlo" "$work" "$weston_window" \
    "$screenshot_copy" 2> >(grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' \
    -e 'SpiRegistry daemon' >&2)
status=$?
if ((status)); then
    echo "--- weston's log"
    cat "$work/weston.log"
    for log in "$work"/*.log; do
        [[ $log == */weston.log || $log == */xvfb.log ]] || { echo "--- $(basename "$log")"; cat "$log"; }
    done
fi
exit $status
