#!/usr/bin/env bash
# Both measurements of Brenlo's Qt window against the bare window: start to
# first frame and peak memory (startup.sh), then keys to swatch repaints per
# second (key_rate.sh). Builds nothing: give it a build folder of the qt
# backend, preferably a release one. RUNS and KEYS pass on to the scripts.
# Exits non-zero if a program fails to start; a missed goal is reported only.
#
# Usage: bench/qt/compare.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-bench}
for program in app/Brenlo bench/qt/brenlo_bare_start bench/qt/brenlo_first_frame bench/qt/brenlo_key_rate; do
    [[ -x $build/$program ]] || { echo "compare: no $build/$program; build the qt backend first" >&2; exit 1; }
done
echo "== start to first frame and peak memory"
bash "$here/startup.sh" "$build"
echo "== keys to swatch repaint"
bash "$here/key_rate.sh" "$build"
