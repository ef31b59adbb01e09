#!/usr/bin/env bash
# Installs what is missing, checks the sources' layout, builds Brenlo and runs
# every test: the suite, the Debian package, two clean builds that must match,
# the Windows executable, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a bounded fuzz run, and the benchmarks with their
# instruction-count goal.
# Every step runs even when an earlier one failed, so one failure hides no
# other result; a summary of the steps ends the output, and the exit status is
# non-zero if any step failed.
# FUZZ_SECONDS sets the fuzz run's length (default 60).
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
summary=()
failed=0

# run_step TITLE FUNCTION: runs the function in a subshell of its own under
# set -e (a failing command ends that step only) and records its result.
run_step() {
    local title=$1 started=$SECONDS verdict=passed
    echo "== $title"
    # Not "( ... ) || ...": bash ignores set -e inside a tested command.
    (set -e; "$2")
    (($? == 0)) || { verdict=FAILED; failed=$((failed + 1)); }
    summary+=("$(printf '%-7s %5d s  %s' "$verdict" $((SECONDS - started)) "$title")")
}

install() { bash scripts/install-deps.sh; }

# build PRESET: configures and builds through the preset of that name.
build() {
    cmake --preset "$1"
    cmake --build --preset "$1"
}

layout() { bash scripts/check-format.sh; }

suite() {
    build tests
    ctest --preset tests -j "$jobs"
}

package() {
    build release
    bash scripts/check-package.sh build-release
}

reproducible() { bash scripts/check-reproducible.sh; }

windows() { bash scripts/test-windows.sh; }

windows32() { bash scripts/test-guest32.sh; }

browser() { bash scripts/test-web.sh; }

sanitizers() {
    build sanitize
    ctest --preset sanitize -j "$jobs"
}

fuzz() {
    build fuzz
    # Not local: the step's subshell removes it on exit, after the function returned.
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    build-fuzz/fuzz/brenlo_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -print_final_stats=1 "$corpus" 2>&1 |
        grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))|ERROR|SUMMARY'
    test "${PIPESTATUS[0]}" -eq 0
}

benchmarks() {
    build bench
    bash bench/count_instructions.sh build-bench
    bash bench/qt/count_startup.sh build-bench
    build-bench/bench/brenlo_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1
    bash bench/qt/compare.sh build-bench
}

run_step "the packages the build and the tests need" install
run_step "the C++ sources' layout (.clang-format)" layout
run_step "build and test" suite
run_step "the Debian package of the release build: build, install, start, close, remove" package
run_step "two clean builds of the commit: the same Brenlo, Brenlo.exe and package" reproducible
run_step "Windows: the 32-bit Brenlo.exe's structure, the 64-bit build under wine64" windows
run_step "the shipped 32-bit Brenlo.exe under wine32 in an emulated x86-64 Debian guest" windows32
run_step "the browser: Brenlo.html's suites in node, its window and the contract table in headless Chromium" browser
run_step "the suite under AddressSanitizer and UndefinedBehaviorSanitizer" sanitizers
run_step "fuzzing Dec, ReadNumber and the handlers for ${FUZZ_SECONDS:-60} s" fuzz
run_step "benchmarks (release build)" benchmarks

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "steps: $((${#summary[@]} - failed)) passed, $failed failed"
((failed == 0))
