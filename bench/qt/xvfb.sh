# Sourced by the measurements beside it: starts a fresh X server (Xvfb, no
# window manager, black root) in $work, points DISPLAY and Qt at it, and
# stops it and removes $work on exit. Needs `work` unset and set -e.
work=$(mktemp -d)
xvfb_pid=
stop_xvfb() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap stop_xvfb EXIT

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
start_xvfb "$work" 1280x800x24 -br
export QT_QPA_PLATFORM=xcb
# A desktop session has one; without it Qt warns at every start.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
