#!/usr/bin/env bash
# Installs what is missing, then runs the test steps: the sources' layout, the
# Linux suite, the Debian package, two clean builds that must match, the
# Windows checks under wine64, the 32-bit Brenlo.exe in an emulated guest, the
# browser page, the suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# a bounded fuzz run, and the benchmarks with their instruction-count goals.
#
#   scripts/test.sh            every step, as CI runs it
#   scripts/test.sh STEP...    the install step, then the steps named
#   scripts/test.sh --list     each step's name and title
#
# Every step runs even when an earlier one failed, so one failure hides no
# other result; a summary of the steps ends the output, and the exit status is
# non-zero if any step failed. A step that cannot run here (wine64 or QEMU
# missing) exits with 77 and shows as SKIPPED; under CI=true a skipped step
# fails the run, since CI must run every step.
# FUZZ_SECONDS sets the fuzz run's length (default 60).
set -uo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
summary=()
failed=0
skipped=0
# A step's script exits with this when it cannot run on this machine.
readonly SKIP_CODE=77

# run_step TITLE FUNCTION: runs the function in a subshell of its own under
# set -e (a failing command ends that step only) and records its result.
run_step() {
    local title=$1 started=$SECONDS verdict=passed status
    echo "== $title"
    # Not "( ... ) || ...": bash ignores set -e inside a tested command.
    (set -e; "$2")
    status=$?
    if ((status == SKIP_CODE)); then
        verdict=SKIPPED
        skipped=$((skipped + 1))
    elif ((status != 0)); then
        verdict=FAILED
        failed=$((failed + 1))
    fi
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

guest32() { bash scripts/test-guest32.sh; }

web() { bash scripts/test-web.sh; }

sanitizers() {
    build sanitize
    ctest --preset sanitize -j "$jobs"
}

fuzz() {
    build fuzz
    # Not local: the step's subshell removes it on exit, after the function returned.
    # A crash exits with 1: libFuzzer's own 77 would read as a skipped step.
    corpus=$(mktemp -d)
    trap 'rm -rf "$corpus"' EXIT
    build-fuzz/fuzz/brenlo_fuzz -max_total_time="${FUZZ_SECONDS:-60}" -error_exitcode=1 -print_final_stats=1 "$corpus" 2>&1 |
        grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))|ERROR|SUMMARY'
    test "${PIPESTATUS[0]}" -eq 0
}

# The Qt window's assistive surface: random calls on every object path of a
# running window over its own session and accessibility buses on Xvfb.
atspi_fuzz() {
    build tests
    bash tests/qt/atspi_session.sh atspi_fuzz.py build/app/Brenlo "${ATSPI_FUZZ_SECONDS:-60}"
}

benchmarks() {
    build bench
    bash bench/count_instructions.sh build-bench
    bash bench/qt/count_startup.sh build-bench
    build-bench/bench/brenlo_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_min_time=0.1
    bash bench/qt/compare.sh build-bench
}

# The steps in the order they run: each one's name, which is also its function, and its title.
steps=(
    "install      the packages the build and the tests need"
    "layout       the C++ sources' layout (.clang-format)"
    "suite        build and test: the logic, the Qt window, the identity files, Wayland"
    "package      the Debian package of the release build: build, install, start, close, remove"
    "reproducible two clean builds of the commit: the same Brenlo, Brenlo.exe, package and page"
    "windows      Windows: the 32-bit Brenlo.exe's structure, the 64-bit build and its installer under wine64"
    "guest32      the shipped 32-bit Brenlo.exe and its installer under wine32 in an emulated x86-64 Debian guest"
    "web          the browser: Brenlo.html's suites in node, its window and the contract table in headless Chromium and Firefox ESR"
    "sanitizers   the suite under AddressSanitizer and UndefinedBehaviorSanitizer"
    "fuzz         fuzzing Dec, ReadNumber and the handlers for ${FUZZ_SECONDS:-60} s"
    "atspi_fuzz   fuzzing the Qt window's AT-SPI surface for ${ATSPI_FUZZ_SECONDS:-60} s"
    "benchmarks   benchmarks (release build)"
)

list_steps() {
    local name title
    for step in "${steps[@]}"; do
        read -r name title <<<"$step"
        printf '%-13s %s\n' "$name" "$title"
    done
}

# The steps asked for: all of them, or install and then each one named.
chosen=()
if (($# == 0)); then
    for step in "${steps[@]}"; do chosen+=("${step%% *}"); done
elif [[ $1 == --list ]]; then
    list_steps
    exit 0
else
    chosen=(install)
    for wanted in "$@"; do
        known=false
        for step in "${steps[@]}"; do [[ ${step%% *} == "$wanted" ]] && known=true; done
        if ! $known; then
            echo "test.sh: no step named '$wanted'; the steps are:" >&2
            list_steps >&2
            exit 2
        fi
        [[ $wanted == install ]] || chosen+=("$wanted")
    done
fi

for step in "${steps[@]}"; do
    read -r name title <<<"$step"
    for wanted in "${chosen[@]}"; do
        if [[ $wanted == "$name" ]]; then
            run_step "$title" "$name"
            break
        fi
    done
done

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "steps: $((${#summary[@]} - failed - skipped)) passed, $failed failed, $skipped skipped"
if [[ ${CI:-} == true ]] && ((skipped > 0)); then
    echo "CI=true: a skipped step fails the run, since CI must run every step"
    exit 1
fi
((failed == 0))
