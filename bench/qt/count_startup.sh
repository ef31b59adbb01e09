#!/usr/bin/env bash
# Counts with callgrind the instructions that Brenlo and the bare window with
# the same twelve widgets each run from the process's start until their
# window stands painted and idle, on a fresh X server (Xvfb, xcb). Unlike the
# time to the first frame, the count hardly moves with the machine's load.
# Fails if Brenlo's count exceeds the bare window's by more than 1 %, or if a
# program does not start, paint or go idle.
#
# A program is idle once its window shows the background and the white swatch
# and none of its threads has run for a second. It is then stopped with
# SIGTERM, which it has no handler for: no instruction of its own runs after
# the count. QT_HASH_SEED=0 fixes the seed of Qt's hash tables; the XML
# parser that reads fontconfig's files still salts its own at random, which
# sways a count by up to about 0.15 %. So each program runs RUNS times
# (default 3) and the median counts. KEEP=folder keeps the callgrind files
# there for callgrind_annotate.
#
# Usage: bench/qt/count_startup.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-bench}" && pwd)
runs=${RUNS:-3}
limit_percent=1
source "$here/xvfb.sh"
export QT_HASH_SEED=0

# The processor ticks the process has used, all its threads together.
ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Whether any thread of the process is running or waiting to run.
runnable() {
    local task
    for task in /proc/"$1"/task/*/stat; do
        [[ $(sed 's/.*) //' "$task" 2>/dev/null | cut -d' ' -f1) == R ]] && return 0
    done
    return 1
}

# Whether the window shows the pixel's colour (RRGGBB).
shows() {
    import -window "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -qi "#$4"
}

# Waits up to five minutes (callgrind runs a program some fifty times slower,
# more on a loaded machine) for the window to be painted and the process idle.
wait_until_idle() {
    local pid=$1 window= quiet=0 last= now
    for _ in $(seq 3000); do
        kill -0 "$pid" 2>/dev/null || return 1
        [[ -n $window ]] || window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1) || true
        now=$(ticks "$pid")
        if [[ -n $window && $now == "$last" ]] && ! runnable "$pid"; then
            if ((++quiet >= 10)) && shows "$window" 2 2 efefef && shows "$window" 400 167 ffffff; then
                return 0
            fi
        else
            quiet=0
        fi
        last=$now
        sleep 0.1
    done
    return 1
}

# Runs the program under callgrind until it is idle; prints its count.
count() {
    local name=$1 program=$2 out=$work/$1.$3.callgrind pid
    valgrind --tool=callgrind --callgrind-out-file="$out" "$program" 2>"$work/$name.log" &
    pid=$!
    if ! wait_until_idle "$pid"; then
        kill -KILL "$pid" 2>/dev/null || true
        echo "count_startup: $program did not start, paint and go idle:" >&2
        tail -n 20 "$work/$name.log" >&2
        return 1
    fi
    kill -TERM "$pid"
    wait "$pid" || true
    [[ -n ${KEEP:-} ]] && mkdir -p "$KEEP" && cp "$out" "$KEEP/"
    awk '/^summary:/ { print $2 }' "$out"
}

for ((run = 1; run <= runs; ++run)); do
    count brenlo "$build/app/Brenlo" "$run" >>"$work/brenlo"
    count bare "$build/bench/qt/brenlo_bare_start" "$run" >>"$work/bare"
done
echo "brenlo runs:" $(cat "$work/brenlo")
echo "bare window runs:" $(cat "$work/bare")
brenlo=$(median <"$work/brenlo")
bare=$(median <"$work/bare")
awk -v b="$brenlo" -v r="$bare" -v limit="$limit_percent" 'BEGIN {
    met = b <= r * (1 + limit / 100)
    printf "start to idle window, instructions: Brenlo %d, bare window %d, ratio %.4f (goal: at most %.2f) %s\n",
        b, r, b / r, 1 + limit / 100, met ? "met" : "MISSED"
    exit !met
}'
