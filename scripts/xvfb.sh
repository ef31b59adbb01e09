# Sourced by the scripts that need an X server of their own.
# start_xvfb WORK_DIR SCREEN [XVFB_OPTION...]: starts Xvfb on a free display
# (-displayfd, so parallel runs never share one), exports DISPLAY and sets
# xvfb_pid; the caller stops it.
start_xvfb() {
    local work=$1 screen=$2
    shift 2
    rm -f "$work/display"
    # -noreset: a server that resets when its last client leaves refuses the
    # next one for a moment, as a test that starts a program twice finds out.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "$@" 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        sleep 0.1
    done
    if [[ ! -s $work/display ]]; then
        echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$work/display")
    # No key repeats: a test's key held down while a loaded machine runs
    # something else would type it again, after its modifiers were released.
    xset r off
}

# bind_keysyms KEYSYM...: gives each keysym a key of its own on a key code that
# has none. Without one, xdotool maps a spare key for each such character it
# types and maps it back at once, and a program that reads the key late, as on
# a loaded machine, finds nothing there. Call it before the program starts.
bind_keysyms() {
    local free keysym i=0
    mapfile -t free < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }')
    (($# <= ${#free[@]})) || { echo "bind_keysyms: too few free key codes for $*" >&2; return 1; }
    for keysym in "$@"; do
        xmodmap -pke | grep -qw -- "$keysym" || xmodmap -e "keycode ${free[i++]} = $keysym"
    done
}

# wait_for_window PID: prints the first visible window of the process, waiting
# up to 30 s for it (a loaded machine starts slowly); fails if none shows.
wait_for_window() {
    local window
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1) && [[ -n $window ]] && break
        sleep 0.1
    done
    [[ -n $window ]] && echo "$window"
}

# fill_clipboard TEXT: puts the text on the clipboard and returns once the
# clipboard serves it: xclip's parent exits before the copy it leaves behind
# owns the selection, and a paste in between takes the clipboard before it.
fill_clipboard() {
    printf '%s' "$1" | xclip -selection clipboard
    for _ in $(seq 100); do
        cmp -s <(printf '%s' "$1") <(xclip -selection clipboard -o 2>/dev/null) && return
        sleep 0.1
    done
    echo "fill_clipboard: the clipboard never served the text" >&2
    return 1
}
