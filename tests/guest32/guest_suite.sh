#!/usr/bin/env bash
# Runs in the emulated guest: the 32-bit Brenlo.exe, its i686 test programs
# and the x86 installer under wine32. The parts run side by side, each in a
# session of its own (own_session.sh): the guest has two processors, and the
# window's part, the longest, keeps one to itself. Reports each check, each
# part's time, and ends with "N passed, N failed"; exits non-zero on any
# failure or on a part that ran past its deadline.
# Usage: guest_suite.sh SOURCE-FOLDER BUILD-FOLDER OUT-FOLDER PACKAGE
# PACKAGE is the x86 installer's path in BUILD-FOLDER.
set -uo pipefail
source_folder=$1 build=$2 out=$3 package=$4
here=$source_folder/tests/guest32
win32_tests=$source_folder/tests/win32
base_prefix=/root/wine/prefix  # made on the image's first boot
# Copied into the guest, so a build on the host meanwhile changes nothing.
programs=/tmp/programs
mkdir -p "$programs"
cp "$build/app/Brenlo.exe" "$build"/tests/win32/brenlo_{probe,win32_tests,failing_start}.exe "$build/$package" \
    "$programs"
exe=$programs/Brenlo.exe
probe_exe=$programs/brenlo_probe.exe
tests_exe=$programs/brenlo_win32_tests.exe
failing_exe=$programs/brenlo_failing_start.exe
msi=$programs/${package##*/}

export BRENLO_WINE=/usr/lib/wine/wine
wine=$BRENLO_WINE

# Starts a part in its own session, in the background; its output goes to
# OUT-FOLDER/NAME.log (a file, not a pipe: the wine processes that the first
# program starts inherit it and keep it open after the part ends), its exit
# code and seconds beside it.
start_part() {
    local name=$1 seconds=$2
    shift 2
    (
        started=$SECONDS
        timeout -k 5 "$seconds" bash "$here/own_session.sh" "/tmp/parts/$name" "$base_prefix" "$@" \
            >"$out/$name.log" 2>&1
        echo "$?" >"$out/$name.status"
        echo "$((SECONDS - started))" >"$out/$name.seconds"
    ) &
}

passed=0 failed=0
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }

# Counts a part's "ok"/"FAIL" lines as checks; a part that ends badly with no
# failed check of its own (a crash, its deadline) is one failed check more.
report_part() {
    local name=$1 seconds=$2 status part_failed
    echo "== $name"
    cat "$out/$name.log"
    status=$(cat "$out/$name.status")
    passed=$((passed + $(grep -c '^ok ' "$out/$name.log")))
    part_failed=$(grep -c '^FAIL' "$out/$name.log")
    failed=$((failed + part_failed))
    if ((status == 124)); then
        fail "$name did not finish within $seconds s"
    elif ((status != 0 && part_failed == 0)); then
        fail "$name ended with exit code $status"
    fi
    echo "== $name took $(cat "$out/$name.seconds") s"
}

# GoogleTest's own lines, turned into checks; its whole output is kept in $2.
gtest_checks='"$0" "$1" --gtest_color=no >"$2" 2>&1
status=$?
tr -d "\r" <"$2" |
    sed -n -e "s/^\[       OK \] \([^ ]*\).*/ok   \1/p" -e "s/^\[  FAILED  \] \([^ ]*\) (.*/FAIL \1/p"
exit "$status"'

started=$SECONDS
start_part window 2400 bash "$win32_tests/wine_window_test.sh" "$exe" "$probe_exe" "$failing_exe" /tmp/parts/window
# The other two take turns on the second processor.
(
    start_part i686-suites 900 bash -c "$gtest_checks" "$wine" "$tests_exe" "$out/googletest.log"
    wait
    start_part msi-x86 900 bash "$here/msi_x86_test.sh" "$msi" "$exe" "$probe_exe" /tmp/parts/msi-x86
    wait
) &
wait
echo "== the parts ran side by side in $((SECONDS - started)) s"

report_part i686-suites 900
report_part window 2400
report_part msi-x86 900
# A part killed from outside (exit code 137) is named here if the guest ran
# out of memory: the console shows only the kernel's gravest messages.
dmesg --level=emerg,alert,crit,err,warn 2>/dev/null | grep -i -E 'out of memory|killed process|oom' || true

echo "$passed passed, $failed failed"
((failed == 0))
