#!/usr/bin/env bash
# Brenlo's own executable on Wayland, natively: a headless weston (pixman, so
# its screenshots hold real pixels; --debug, so weston-screenshooter may take
# them), its own runtime folder and socket, and a private D-Bus session for the
# accessibility bus. The checks themselves are in wayland_window_test.py.
# Usage: wayland_window_test.sh BRENLO [SCREENSHOT_COPY]
set -euo pipefail

brenlo=$1
screenshot_copy=${2:-}
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
weston_pid=
cleanup() {
    [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export WAYLAND_DISPLAY=brenlo-test-$$
weston --backend=headless-backend.so --use-pixman --width=800 --height=600 --idle-time=0 \
    --socket="$WAYLAND_DISPLAY" --debug >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] && break
    sleep 0.1
done
[[ -S $XDG_RUNTIME_DIR/$WAYLAND_DISPLAY ]] || { cat "$work/weston.log"; echo "FAIL: weston did not start"; exit 1; }

export QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset DISPLAY
# Debian's python, which has pyatspi, whatever python3 is first on PATH; it
# imports the shared reader from the source tree and must write nothing there.
export PYTHONDONTWRITEBYTECODE=1
dbus-run-session -- /usr/bin/python3 "$here/wayland_window_test.py" "$brenlo" "$work" "$screenshot_copy" \
    2> >(grep -v -e 'fd limit' -e 'Activating service' -e 'Successfully activated' -e 'SpiRegistry daemon' >&2)
