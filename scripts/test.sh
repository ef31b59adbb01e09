#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout, builds Brenlo and runs
# every test: the suite, the Debian package, two clean builds that must match,
# the Windows executable, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded fuzz run, and the benchmarks with their
# instruction-count goal.
# FUZZ_SECONDS sets the fuzz run's length (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)

echo "== the C++ sources' layout (.clang-format)"
bash scripts/check-format.sh

echo "== build and test"
cmake --preset tests
cmake --build --preset tests
ctest --preset tests -j "$jobs"

echo "== the Debian package of the release build: build, install, start, close, remove"
cmake --preset release
cmake --build --preset release
bash scripts/check-package.sh build-release

echo "== two clean builds of the commit: the same Brenlo, Brenlo.exe and package"
bash scripts/check-reproducible.sh

echo "== Windows: the 32-bit Brenlo.exe's structure, the 64-bit build under wine64"
bash scripts/test-windows.sh
bash scripts/test-guest32.sh

echo "== the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize -j "$jobs"

echo "== fuzzing Dec, ReadNumber and the handlers for ${FUZZ_SECONDS:=60} s"
cmake --preset fuzz
cmake --build --preset fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build-fuzz/fuzz/brenlo_fuzz -max_total_time="$FUZZ_SECONDS" -print_final_stats=1 "$corpus" 2>&1 |
    grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))|ERROR|SUMMARY'
test "${PIPESTATUS[0]}" -eq 0

echo "== benchmarks (release build)"
cmake --preset bench
cmake --build --preset bench
bash bench/count_instructions.sh build-bench
build-bench/bench/brenlo_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.1
bash bench/qt/compare.sh build-bench
