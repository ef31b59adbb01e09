#!/usr/bin/env bash
# Starts the 64-bit Brenlo.exe under wine64 and lets brenlo_message_fuzz.exe,
# another process, send it random messages for BRENLO_MESSAGE_FUZZ_SECONDS
# (60 unless set). It fails on the fuzzer's finding (the window gone or not
# answering, a box out of its rules), or when Brenlo does not end with 0 on the
# close the fuzzer sends at the end. BRENLO_MESSAGE_FUZZ_SEED repeats a run.
# Usage: message_fuzz_test.sh Brenlo.exe brenlo_message_fuzz.exe work-folder
set -euo pipefail
trap 'echo "FAIL stopped at line $LINENO: $BASH_COMMAND"' ERR
exe=$1
fuzz_exe=$2
work=$3
seconds=${BRENLO_MESSAGE_FUZZ_SECONDS:-60}
seed=${BRENLO_MESSAGE_FUZZ_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}

source "$(dirname "$0")/wine_env.sh" "$work"
source "$(dirname "$0")/checks.sh"

"$wine" "$exe" >"$work/fuzzed-brenlo.log" 2>&1 &
brenlo_pid=$!
trap 'kill "$brenlo_pid" 2>/dev/null || true; stop_wine' EXIT
status=0
"$wine" "$fuzz_exe" "$seconds" "$seed" | tr -d '\r' || status=$?
check "another process's random messages for $seconds s find nothing (seed $seed, exit code $status)" \
    test "$status" -eq 0
# The fuzzer closed the window at the end; a program that does not end
# within 60 s is killed, which fails the check.
(sleep 60 && kill "$brenlo_pid" 2>/dev/null) &
watchdog=$!
wait "$brenlo_pid" && exit_code=0 || exit_code=$?
kill "$watchdog" 2>/dev/null || true
check "and a close ends it with 0 ($exit_code)" test "$exit_code" = 0
end_checks
