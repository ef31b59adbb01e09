#!/usr/bin/env bash
# Runs in the emulated guest: the 32-bit Brenlo.exe and its i686 test programs
# under wine32, in one X server and one wine server for the whole suite.
# Reports each check and ends with "N passed, N failed"; exits non-zero on any
# failure or on a part that ran past its deadline.
# Usage: guest_suite.sh SOURCE-FOLDER BUILD-FOLDER OUT-FOLDER
set -uo pipefail
source_folder=$1 build=$2 out=$3
win32_tests=$source_folder/tests/win32
work=/root/wine  # its prefix was made with the image
# Copied to the guest's own disk, so a build on the host meanwhile changes nothing.
programs=/root/programs
mkdir -p "$programs"
cp "$build/app/Brenlo.exe" "$build"/tests/win32/brenlo_{probe,win32_tests,failing_start}.exe "$programs"
exe=$programs/Brenlo.exe
probe_exe=$programs/brenlo_probe.exe
tests_exe=$programs/brenlo_win32_tests.exe
failing_exe=$programs/brenlo_failing_start.exe

export BRENLO_WINE=/usr/lib/wine/wine
source "$win32_tests/wine_env.sh" "$work"
"$wineserver" -p
export BRENLO_WINE_SESSION=1

passed=0 failed=0
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }
elapsed() { echo "($((SECONDS - $1)) s)"; }

# Counts a part's "ok"/"FAIL" lines as checks; a part that ends badly with no
# failed check of its own (a crash, its deadline) is one failed check more.
run_part() {
    local name=$1 seconds=$2 started=$SECONDS status part_failed
    shift 2
    echo "== $name"
    # To a file, not a pipe: the wine processes that the first program starts
    # inherit its output and keep it open after the part ends.
    timeout -k 5 "$seconds" "$@" >"$out/$name.log" 2>&1
    status=$?
    cat "$out/$name.log"
    passed=$((passed + $(grep -c '^ok ' "$out/$name.log")))
    part_failed=$(grep -c '^FAIL' "$out/$name.log")
    failed=$((failed + part_failed))
    if ((status == 124)); then
        fail "$name did not finish within $seconds s"
    elif ((status != 0 && part_failed == 0)); then
        fail "$name ended with exit code $status"
    fi
    echo "== $name took $(elapsed "$started")"
}

# GoogleTest's own lines, turned into checks; its whole output is kept in $2.
gtest_checks='"$0" "$1" --gtest_color=no >"$2" 2>&1
status=$?
tr -d "\r" <"$2" |
    sed -n -e "s/^\[       OK \] \([^ ]*\).*/ok   \1/p" -e "s/^\[  FAILED  \] \([^ ]*\) (.*/FAIL \1/p"
exit "$status"'

run_part i686-suites 900 bash -c "$gtest_checks" "$wine" "$tests_exe" "$out/googletest.log"
run_part window 2400 bash "$win32_tests/wine_window_test.sh" "$exe" "$probe_exe" "$failing_exe" "$work"

echo "$passed passed, $failed failed"
((failed == 0))
