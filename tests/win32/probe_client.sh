# Sourced after wine_env.sh: asks brenlo_probe.exe questions through one
# long-lived process ("serve") instead of a wine process per question, whose
# start costs seconds in the emulated guest. The process starts at the first
# question; one that died is started again and the question asked again.
# Usage: probe_client_init probe.exe log-file; probe_ask ARGUMENTS...;
# probe_stop at the end.

# Seconds a question may wait for its answer, start included.
probe_timeout=${BRENLO_PROBE_TIMEOUT:-120}
probe_exe_path="" probe_log=/dev/null
probe_starts=0 probe_questions=0
probe_number=0  # questions put to the running process
probe_shell=""  # the shell that keeps the count
probe_answer="" probe_status="" probe_error=""

probe_client_init() {
    probe_exe_path=$1 probe_log=$2
}

probe_alive() {
    [[ -n ${PROBE_PID:-} && -n ${PROBE[0]:-} && -n ${PROBE[1]:-} ]] && kill -0 "$PROBE_PID" 2>/dev/null
}

probe_start() {
    probe_stop
    # bash closes these pipes in the commands it starts: only the probe (and
    # the wine processes it may start) hold them.
    coproc PROBE { exec "$wine" "$probe_exe_path" serve 2>>"$probe_log"; }
    probe_number=0
    probe_starts=$((probe_starts + 1))
}

# Closes its input, which ends it; one that does not end in a few seconds is killed.
probe_stop() {
    local pid=${PROBE_PID:-}
    [[ -n $pid ]] || return 0
    [[ -z ${PROBE[1]:-} ]] || eval "exec ${PROBE[1]}>&-"
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Asks one question, the arguments the probe takes on its command line. Sets
# probe_answer (its report, CRs stripped) and probe_status (the exit code the
# question alone would give) and returns 0; with no answer within
# probe_timeout seconds, or from a probe that ended twice, sets probe_error and
# returns 1. Must be called from the shell that started the probe, not a
# subshell ($(...), a pipeline), whose count and restarts would be lost.
probe_ask() {
    local question="" separator="" argument line pending status deadline
    probe_answer="" probe_status="" probe_error=""
    if [[ -n $probe_shell && $probe_shell != "$BASHPID" ]]; then
        probe_error="the probe was asked from a subshell: $*"
        return 1
    fi
    probe_shell=$BASHPID
    for argument; do
        argument=${argument//\\/\\\\}
        argument=${argument//$'\t'/\\t}
        argument=${argument//$'\n'/\\n}
        question+=$separator${argument//$'\r'/\\r}
        separator=$'\t'
    done
    for _ in 1 2; do
        probe_alive || probe_start
        probe_number=$((probe_number + 1))
        probe_questions=$((probe_questions + 1))
        # A probe that died leaves a pipe with no reader: a write error, not a signal that ends the test.
        trap : PIPE
        status=0
        printf '%s\n' "$question" 1>&"${PROBE[1]:-}" 2>/dev/null || status=$?
        trap - PIPE
        probe_answer="" pending=""
        deadline=$((SECONDS + probe_timeout))
        while ((status == 0)) && probe_alive; do
            if ((SECONDS >= deadline)); then
                probe_error="the probe gave no answer within $probe_timeout s to: $*"
                probe_answer=""
                probe_stop
                return 1
            fi
            # A second at a time, to notice a probe that died: the wine processes
            # it started may hold its output open, so no end of file comes.
            IFS= read -r -t 1 -u "${PROBE[0]:-}" line 2>/dev/null || status=$?
            if ((status > 128)); then
                pending+=$line  # a part of a line, or nothing yet
                status=0
                continue
            fi
            ((status == 0)) || break
            line=$pending$line pending=""
            line=${line%$'\r'}
            if [[ $line =~ ^end\ ([0-9]+)\ ([0-9]+)$ ]]; then
                # An earlier question's end is passed over with its answer.
                if ((BASH_REMATCH[1] == probe_number)); then
                    probe_status=${BASH_REMATCH[2]}
                    probe_answer=${probe_answer%$'\n'}
                    return 0
                fi
                probe_answer=""
                continue
            fi
            probe_answer+=$line$'\n'
        done
        probe_stop  # it died while asked: ask a new one
    done
    probe_answer=""
    probe_error="the probe ended twice while asked: $*"
    return 1
}
