#!/usr/bin/env bash
# Start to first painted frame and peak memory of Brenlo against the bare
# window with the same twelve widgets, on a fresh X server (Xvfb, xcb). Each
# program runs RUNS times (default 11), in pairs, after one unmeasured run
# each; prints the medians and Brenlo's ratios. Fails if a program does not
# start, paint or end cleanly.
#
# The time runs from just before the program is spawned until the X server
# shows the frame: brenlo_first_frame watches the window's damage and reads
# two pixels, the window's background and the white swatch. Peak memory is
# the maximum resident set size as /usr/bin/time reports it (its %M), which
# wraps the program, so its own start is in both times alike. The processor
# time of each whole run, which load from other work on the machine sways
# less than the time to the frame, comes with them. Each program
# stays up for half a second after its first frame and is then closed with
# WM_DELETE_WINDOW.
#
# Usage: bench/qt/startup.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-11}
source "$here/xvfb.sh"

# Runs one program; appends "milliseconds kilobytes cpu-milliseconds" to $work/$1.
measure() {
    local name=$1 program=$2 out ms cpu kb
    out=$("$build/bench/qt/brenlo_first_frame" --probe 2,2,efefef --probe 400,167,ffffff --settle 500 \
        --close "$here/../../scripts/close-window.py" -- /usr/bin/time -f %M -o "$work/rss" "$program") || {
        echo "startup: $program failed to start, paint or end" >&2
        exit 1
    }
    ms=$(sed -n 's/^first_frame_ms=//p' <<<"$out")
    cpu=$(sed -n 's/^cpu_ms=//p' <<<"$out")
    kb=$(tail -n 1 "$work/rss")
    echo "$ms $kb $cpu" >>"$work/$name"
}

brenlo=$build/app/Brenlo
bare=$build/bench/qt/brenlo_bare_start
measure warm-up "$brenlo"
measure warm-up "$bare"
# Each goes first in every other pair, so neither always finds the other's
# leftovers in the caches.
for ((run = 1; run <= runs; ++run)); do
    if ((run % 2)); then
        measure brenlo "$brenlo"
        measure bare "$bare"
    else
        measure bare "$bare"
        measure brenlo "$brenlo"
    fi
done

for name in brenlo bare; do
    echo "$name runs (ms/KiB/CPU ms):" $(tr ' ' / <"$work/$name")
done
brenlo_ms=$(cut -d' ' -f1 "$work/brenlo" | median)
bare_ms=$(cut -d' ' -f1 "$work/bare" | median)
brenlo_kb=$(cut -d' ' -f2 "$work/brenlo" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare" | median)
brenlo_cpu=$(cut -d' ' -f3 "$work/brenlo" | median)
bare_cpu=$(cut -d' ' -f3 "$work/bare" | median)
# Each run of Brenlo against the bare run of its pair: load from other work
# on the machine then weighs on both alike.
pair_ms=$(paste -d' ' "$work/brenlo" "$work/bare" | awk '{ print $1 / $4 }' | median)
pair_kb=$(paste -d' ' "$work/brenlo" "$work/bare" | awk '{ print $2 / $5 }' | median)
awk -v runs="$runs" -v bms="$brenlo_ms" -v rms="$bare_ms" -v bkb="$brenlo_kb" -v rkb="$bare_kb" \
    -v pms="$pair_ms" -v pkb="$pair_kb" -v bcpu="$brenlo_cpu" -v rcpu="$bare_cpu" 'BEGIN {
    printf "start to first frame, median of %d: Brenlo %.1f ms, bare window %.1f ms, ratio %.3f, median of the pairs'"'"' ratios %.3f (goal: at most 1.10) %s\n",
        runs, bms, rms, bms / rms, pms, (bms / rms <= 1.10 ? "met" : "MISSED")
    printf "peak memory (max RSS), median of %d: Brenlo %d KiB, bare window %d KiB, ratio %.3f, median of the pairs'"'"' ratios %.3f (goal: at most 1.10) %s\n",
        runs, bkb, rkb, bkb / rkb, pkb, (bkb / rkb <= 1.10 ? "met" : "MISSED")
    printf "processor time of a whole run (user and system), median of %d: Brenlo %.1f ms, bare window %.1f ms, ratio %.3f\n",
        runs, bcpu, rcpu, bcpu / rcpu
}'
