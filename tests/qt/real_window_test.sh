#!/usr/bin/env bash
# Brenlo's own executable on a fresh X server (Xvfb, no window manager): the
# title and client size as X reads them, command-line arguments that change
# nothing, WM_DELETE_WINDOW ending it with exit code 0, no display or no such
# platform at start, and the display lost while it runs.
# Usage: real_window_test.sh BRENLO CLOSE_WINDOW_SCRIPT
set -euo pipefail

brenlo=$1
close_window=$2
work=$(mktemp -d)
xvfb_pid=
brenlo_pid=
cleanup() {
    [[ -n $brenlo_pid ]] && kill "$brenlo_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work" 800x600x24 || fail "no X server"
export QT_QPA_PLATFORM=xcb

# Starts Brenlo with the given arguments and sets `window` to its window.
start_brenlo() {
    "$brenlo" "$@" &
    brenlo_pid=$!
    window=$(wait_for_window "$brenlo_pid") || fail "no window for Brenlo $*"
}

check_window() {
    local names size
    names=$(xprop -id "$window" -notype WM_NAME _NET_WM_NAME)
    [[ $names == $'WM_NAME = "Color and hex conversion demo"\n_NET_WM_NAME = "Color and hex conversion demo"' ]] ||
        fail "title: $names"
    size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
    [[ $size == 527x307 ]] || fail "client size $size, not 527x307"
}

# Captures the window once it has finished painting: two captures in a row
# alike, however slow the machine.
capture() {
    import -window "$window" "$work/previous.png"
    for _ in $(seq 50); do
        sleep 0.2
        import -window "$window" "$1"
        [[ $(compare -metric AE "$work/previous.png" "$1" null: 2>&1) == 0 ]] && return
        mv "$1" "$work/previous.png"
    done
    fail "the window never stopped changing"
}

close_brenlo() {
    local status=0
    python3 "$close_window" "$window" || fail "could not send WM_DELETE_WINDOW"
    for _ in $(seq 100); do
        kill -0 "$brenlo_pid" 2>/dev/null || break
        sleep 0.1
    done
    wait "$brenlo_pid" || status=$?
    brenlo_pid=
    [[ $status -eq 0 ]] || fail "exit code $status after WM_DELETE_WINDOW"
}

start_brenlo
check_window
capture "$work/plain.png"
close_brenlo

# Qt's own options among them: none may reach Qt.
start_brenlo -reverse -style windows -qwindowtitle Other -qwindowgeometry 200x100+10+10 -platform offscreen extra
check_window
capture "$work/with-arguments.png"
close_brenlo

# Without a display: one line and exit status 1, not Qt's abort and core.
no_display() {
    local expected=$1 said status=0
    shift
    said=$(cd "$work" && env "$@" "$brenlo" 2>&1) || status=$?
    [[ $status -eq 1 && $said == "$expected" ]] || fail "with $*: exit status $status, said: $said"
}
no_display 'Brenlo: cannot open display (DISPLAY is not set)' -u DISPLAY -u WAYLAND_DISPLAY
no_display 'Brenlo: cannot open display ":9999"' DISPLAY=:9999

# A platform that is not installed, with a display that works: said as such.
said=$(cd "$work" && QT_QPA_PLATFORM=nosuch "$brenlo" 2>&1) && status=0 || status=$?
[[ $status -eq 1 && $said == 'Brenlo: no Qt platform "nosuch" (QT_QPA_PLATFORM); installed: '*xcb* &&
    $said != *$'\n'* ]] || fail "with QT_QPA_PLATFORM=nosuch: exit status $status, said: $said"

differing=$(compare -metric AE "$work/plain.png" "$work/with-arguments.png" null: 2>&1) || true
[[ $differing == 0 ]] || fail "the window differs with arguments: $differing pixels"

# The display lost while the window runs: one line of Brenlo's and status 1
# (with a runtime folder, of which Qt would otherwise say a word at start).
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime "$brenlo" 2>"$work/lost.log" &
brenlo_pid=$!
window=$(wait_for_window "$brenlo_pid") || fail "no window before the display was lost"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
status=0
wait "$brenlo_pid" || status=$?
brenlo_pid=
said=$(cat "$work/lost.log")
[[ $status -eq 1 && $said == "Brenlo: lost the connection to display \"$DISPLAY\"" ]] ||
    fail "display lost: exit status $status, said: $said"
echo "real window: title, size, arguments and closing as expected"
