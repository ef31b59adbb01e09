# Sourced by the tests under wine: each check is reported as an "ok" or a
# "FAIL" line, which the runners of the suites count, and counted here for the
# summary that ends the test.
passed=0 failed=0
pass() { echo "ok   $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1"; failed=$((failed + 1)); }

# check WHAT COMMAND...: passes when the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

# expect WHAT LINE...: asks the test's `probe` (which sets state, and returns
# non-zero with probe_error when it got no answer) until its report holds
# every given line, expect_tries times at most, expect_pause seconds apart.
expect_tries=15 expect_pause=0.3
expect() {
    local what=$1 line missing
    shift
    for _ in $(seq "$expect_tries"); do
        probe || { fail "$what: $probe_error"; return; }
        missing=""
        for line in "$@"; do
            grep -qxF -- "$line" <<<"$state" || missing+="  $line"$'\n'
        done
        [[ -z $missing ]] && { pass "$what"; return; }
        sleep "$expect_pause"
    done
    fail "$what; missing:"$'\n'"$missing  probe said:"$'\n'"$state"
}

# The summary line; the status is non-zero when a check failed.
end_checks() {
    echo "$passed passed, $failed failed"
    trap - ERR
    ((failed == 0))
}
