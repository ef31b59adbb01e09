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

# -displayfd picks a free display, so a measurement never shares one.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -br 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
fi
export DISPLAY=:$(cat "$work/display")
export QT_QPA_PLATFORM=xcb
# A desktop session has one; without it Qt warns at every start.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# The median of the numbers on standard input, one a line.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
