#!/usr/bin/env bash
# Every route by which text reaches the real Brenlo's boxes (keys, clipboard,
# drag and drop, AT-SPI, focus returns, undo, closing) on an X server and a
# D-Bus session of its own. Skips (77) only when AT-SPI cannot be started.
# With --openbox, only the routes that a window manager changes, under openbox.
# Usage: real_routes_test.sh [--openbox] BRENLO CLOSE_WINDOW_SCRIPT
set -uo pipefail

window_manager=
if [[ ${1-} == --openbox ]]; then
    window_manager=openbox
    shift
fi

work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
skip() {
    echo "SKIP: $*"
    exit 77
}

# The first python3 on the path may be one without Debian's GObject bindings.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null
    then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || skip "no python3 with AT-SPI's GObject bindings (python3-gi, gir1.2-atspi-2.0)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing (dbus)"
[[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "the AT-SPI bus launcher is missing (at-spi2-core)"

source "$(dirname "$0")/../../scripts/xvfb.sh"
# Room for the window at 150 dpi.
start_xvfb "$work" 1024x768x24 || { echo "FAIL: no X server"; exit 1; }
# The characters the test types that the key map lacks.
bind_keysyms U1F600 hyphen U200D || exit 1

if [[ -n $window_manager ]]; then
    command -v openbox >/dev/null || { echo "FAIL: openbox is missing"; exit 1; }
    # Its own configuration folder: the default rc.xml, whatever the user has.
    XDG_CONFIG_HOME=$work openbox --sm-disable 2>"$work/openbox.log" &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
        { echo "FAIL: openbox did not start: $(cat "$work/openbox.log")"; exit 1; }
    export BRENLO_WINDOW_MANAGER=$window_manager
fi

dbus-run-session -- "$python" "$(dirname "$0")/real_routes_test.py" "$@"
