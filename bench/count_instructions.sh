#!/usr/bin/env bash
# Counts with callgrind the instructions of one deepest handler chain (a
# lower-case hex edit) on the in-memory window, and checks the goal.
# Usage: bench/count_instructions.sh [build-folder]
set -euo pipefail
build=${1:-build-bench}
goal=5600
out=$(mktemp)
trap 'rm -f "$out"' EXIT

valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*RunDeepestChain*' \
    "$build/bench/brenlo_deepest_chain"
count=$(awk '/^summary:/ {print $2}' "$out")
echo "deepest chain: $count instructions (goal: at most $goal)"
((count <= goal))
