#!/usr/bin/env bash
# Keys to swatch repaints per second in Brenlo against the same keys into the
# bare window, on a fresh X server (Xvfb, xcb). Each run of brenlo_key_rate
# shows both windows and sends KEYS keys (default 4000) to each, in turns of
# 200, after 200 unmeasured ones; RUNS runs (default 11). Prints the median
# rates, their ratio and the median of the runs' own ratios. Fails if the
# program does not start or the keys do not get through.
#
# Usage: bench/qt/key_rate.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-11}
keys=${KEYS:-4000}
source "$here/xvfb.sh"

for ((run = 1; run <= runs; ++run)); do
    out=$("$build/bench/qt/brenlo_key_rate" "$keys") || {
        echo "key_rate: brenlo_key_rate failed" >&2
        exit 1
    }
    read -r brenlo bare <<<"$out"
    echo "${brenlo#*=} ${bare#*=}" >>"$work/rates"
done

echo "runs (Brenlo/bare keys/s):" $(tr ' ' / <"$work/rates")
brenlo_rate=$(cut -d' ' -f1 "$work/rates" | median)
bare_rate=$(cut -d' ' -f2 "$work/rates" | median)
run_ratio=$(awk '{ print $1 / $2 }' "$work/rates" | median)
awk -v runs="$runs" -v keys="$keys" -v b="$brenlo_rate" -v r="$bare_rate" -v rr="$run_ratio" 'BEGIN {
    printf "keys to swatch repaint, median of %d runs of %d keys each: Brenlo %d/s, bare window %d/s, ratio %.3f, median of the runs'"'"' ratios %.3f (goal: at least %.3f) %s\n",
        runs, keys, b, r, b / r, rr, 1 / 1.3, (b / r >= 1 / 1.3 ? "met" : "MISSED")
}'
