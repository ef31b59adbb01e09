#!/usr/bin/env bash
# Runs the 64-bit Brenlo.exe under wine64 in a private X server and drives it
# with real key presses and clicks (xdotool). The probe reads the window back
# through Win32, one long-lived process answering every question
# (probe_client.sh); the swatch's colour is read from the screen.
# Usage: wine_window_test.sh Brenlo.exe brenlo_probe.exe brenlo_failing_start.exe work-folder
set -euo pipefail
# A command that fails ends the test: say which, rather than end in silence.
trap 'echo "FAIL stopped at line $LINENO: $BASH_COMMAND"' ERR
exe=$1
probe_exe=$2
failing_exe=$3
work=$4

source "$(dirname "$0")/wine_env.sh" "$work"
source "$(dirname "$0")/probe_client.sh"
probe_client_init "$probe_exe" "$work/probe.log"
# The characters the test types that the key map lacks.
bind_keysyms U1F600 hyphen U200D

brenlo_pid=""
stop_brenlo() {
    [[ -z $brenlo_pid ]] || kill "$brenlo_pid" 2>/dev/null || true
    probe_stop
    stop_wine
}
trap stop_brenlo EXIT

source "$(dirname "$0")/checks.sh"

# The density the probe names the controls' places at.
probe_dpi=96
# Returns the probe's exit code (1 while there is no window), or 1 with
# probe_status empty when it gave no answer. Its report is in probe_answer.
run_probe() { probe_ask --dpi "$probe_dpi" "$@" && return "$probe_status"; }
# An action of another program's; only a missing answer is reported.
act() { run_probe "$@" || [[ -n $probe_status ]] || fail "the probe's answer to $*: $probe_error"; }
# Waits for a window the probe can read.
wait_for_window() {
    for _ in $(seq 60); do
        run_probe && return
        [[ -n $probe_status ]] || { fail "waiting for the window: $probe_error"; return; }
        sleep 0.5
    done
}
state=""
probe_arguments=()
# No window yet (the probe's exit code 1) is a state like any other; returns
# 1 when the probe gave no answer.
probe() {
    run_probe "${probe_arguments[@]}" || true
    state=$probe_answer
    [[ -n $probe_status ]]
}

# A control's centre on screen in centre_x and centre_y, empty if not found;
# asked again while a loaded machine keeps the probe from finding the window.
# Returns 1 when the probe gave no answer.
centre() {
    centre_x="" centre_y=""
    for _ in $(seq 15); do
        probe || return 1
        read -r centre_x centre_y < <(sed -n "s/^centre $1 //p" <<<"$state") || true
        [[ -n $centre_x ]] && return
        sleep 0.3
    done
}

# Sets colour, empty while the probe finds no swatch (a loaded machine can
# keep it from answering for a moment): the caller asks again.
swatch_colour() {
    colour=""
    centre picC || return 1
    [[ -n $centre_x && -n $centre_y ]] || return 0
    colour=$(import -window root -crop "1x1+$centre_x+$centre_y" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}') || true
}

expect_swatch() {
    for _ in $(seq 10); do
        swatch_colour || { fail "swatch shows $1: $probe_error"; return; }
        [[ $colour == "$1" ]] && { pass "swatch shows $1"; return; }
        sleep 0.3
    done
    fail "swatch shows $colour, expected $1"
}

# Gives the open message the keyboard; the search may miss it for a moment.
focus_message() {
    local id
    for _ in $(seq 15); do
        id=$(xdotool search --name '^Brenlo$' | head -1)
        [[ -n $id ]] && xdotool windowfocus --sync "$id" && return
        sleep 0.3
    done
    fail "no message window to focus"
}

# Every box's and label's text is drawn whole: a box holds it on one line, and
# its ink (found by trimming the control's background away) stays clear of the
# left edge, which a right-justified text too wide would run past, and of the
# top and bottom. BRENLO_SCREENSHOT, when set, names the file where the window's
# picture at 96 dots per inch is kept.
expect_texts_whole() {
    local screen=$work/screen.png name width height x y ink_width ink_height ink_x ink_y cut=""
    centre picC || { fail "$1: $probe_error"; return; }
    grep -q '^inside ' <<<"$state" || { fail "$1: the probe finds no controls"; return; }
    import -window root "$screen"
    while read -r name width height x y; do
        [[ $name == picC ]] && continue
        read -r ink_width ink_height ink_x ink_y < <(convert "$screen" -crop "${width}x$height+$x+$y" +repage \
            -fuzz 25% -trim -format '%w %h %X %Y\n' info: 2>/dev/null | tr -d + || true)
        if ((ink_width < 2 || ink_x < 1 || ink_y < 1 || ink_y + ink_height >= height)); then
            cut+="  $name: ink ${ink_width}x$ink_height at $ink_x,$ink_y in ${width}x$height"$'\n'
        fi
    done < <(sed -n 's/^inside \([^?]\)/\1/p' <<<"$state")
    cut+=$(sed -n 's/^lines \(.*\) \([02-9]\|[0-9][0-9]\+\)$/  wrapped: \1 on \2 lines/p' <<<"$state")
    if [[ -z $cut ]]; then pass "$1: every text is shown whole"; else fail "$1: texts cut:"$'\n'"$cut"; fi
    if [[ -n ${BRENLO_SCREENSHOT:-} && $1 == *" 96 "* ]]; then
        import -window "$(xdotool search --name '^Color and hex conversion demo$' | head -1)" "$BRENLO_SCREENSHOT"
    fi
}

click() {
    centre "$1" || { fail "a click on $1: $probe_error"; return; }
    xdotool mousemove "$centre_x" "$centre_y" click 1
}

# Selects the whole text of the focused box and types over it.
type_over() {
    xdotool key --delay 50 ctrl+End ctrl+shift+Home
    xdotool type --delay 120 "$1"
}

dots_per_inch() {
    if [[ $1 == 96 ]]; then
        "$wine" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
    else
        "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    fi
}
dots_per_inch 96  # the places above are in pixels at 96

"$wine" "$exe" >"$work/brenlo.log" 2>&1 &
brenlo_pid=$!
wait_for_window

expect "window: caption, client size and frame" \
    'window "Color and hex conversion demo" client 527x307 overlapped yes'
first_controls=(
    'control txtd(0) Edit "255"' 'control txtd(1) Edit "255"' 'control txtd(2) Edit "255"'
    'control txtH(0) Edit "FF"' 'control txtH(1) Edit "FF"' 'control txtH(2) Edit "FF"'
    'control picC BrenloPictureBox ""' 'control Label1 Static "Red"' 'control Label2 Static "Green"'
    'control Label3 Static "Blue"' 'control Label4 Static "Dec"' 'control Label5 Static "Hex"'
)
expect "first texts, classes and places of the twelve controls" "${first_controls[@]}"
expect "first focus in the swatch, no message" 'focus picC' 'message none'

# A screen reader is another process: the objects it gets are marshalled from Brenlo's.
probe_arguments=(accessible)
decimal_help='"A whole number from 0 to 255"' hex_help='"One or two hex digits, 0 to FF"'
expect "another program hears each box's and the swatch's name, description and value, each label's caption" \
    "accessible txtd(0) \"Red decimal\" $decimal_help \"255\"" \
    "accessible txtd(1) \"Green decimal\" $decimal_help \"255\"" \
    "accessible txtd(2) \"Blue decimal\" $decimal_help \"255\"" "accessible txtH(0) \"Red hex\" $hex_help \"FF\"" \
    "accessible txtH(1) \"Green hex\" $hex_help \"FF\"" "accessible txtH(2) \"Blue hex\" $hex_help \"FF\"" \
    'accessible picC "Colour swatch" "The colour mixed from the three decimal values" "red 255, green 255, blue 255"' \
    'accessible Label1 "Red" "" ""' 'accessible Label2 "Green" "" ""' 'accessible Label3 "Blue" "" ""' \
    'accessible Label4 "Dec" "" ""' 'accessible Label5 "Hex" "" ""'
probe_arguments=()

expect_swatch '#FFFFFF'
expect_texts_whole "at 96 dots per inch"

window_id=$(xdotool search --name '^Color and hex conversion demo$' | head -1)
# Another process cannot read a window's class icon under wine; its X window
# carries the icon that wine took from it.
icons=$(xprop -id "$window_id" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
if [[ $icons == "Icon (32 x 32) Icon (16 x 16) " ]]; then pass "the window shows the icon"; else
    fail "the window's icons are: $icons"; fi

xdotool windowfocus --sync "$window_id"
for box in 'txtd(0)' 'txtd(1)' 'txtd(2)' 'txtH(0)' 'txtH(1)' 'txtH(2)' picC; do
    xdotool key Tab
    expect "Tab moves the focus to $box" "focus $box"
done
xdotool key shift+Tab
expect "Shift+Tab from the swatch goes to txtH(2)" 'focus txtH(2)'

click 'txtd(1)'
expect "a click puts the focus in txtd(1)" 'focus txtd(1)'
type_over 16
expect "decimal 16 gives hex 10" 'control txtd(1) Edit "16"' 'control txtH(1) Edit "10"'
expect_swatch '#FF10FF'

click 'txtH(2)'
type_over ab
expect "hex ab is upper-cased as typed and gives 171" 'control txtH(2) Edit "AB"' 'control txtd(2) Edit "171"'
expect_swatch '#FF10AB'
xdotool type --delay 120 c
sleep 0.5
expect "a third character in a hex box is refused" 'control txtH(2) Edit "AB"' 'message none'

click Label1
sleep 0.3
expect "a click on a label leaves the focus where it was" 'focus txtH(2)'

click 'txtd(0)'
type_over 1
xdotool key Return
expect "Enter inserts a line break" 'control txtd(0) Edit "1\r\n"' 'control txtH(0) Edit "1"'

type_over 300
expect "300 raises the decimal message" 'message title "Brenlo"' \
    'message text "Enter a number between 0 and 255."' 'message buttons "OK"' 'message icon no'
xdotool key Return
expect "the rejected decimal text stays, its row keeps the hex of 30" 'message none' \
    'control txtd(0) Edit "300"' 'control txtH(0) Edit "1E"'
expect_swatch '#1E10AB'

click 'txtH(0)'
type_over g
expect "g raises the hex message" 'message title "Brenlo"' \
    'message text "Enter a number between 0 and FF."' 'message buttons "OK"' 'message icon no'
xdotool key Return
expect "the rejected hex text stays as typed" 'message none' 'control txtH(0) Edit "g"' \
    'control txtd(0) Edit "300"'

# The units that enter a box: only whole characters and line breaks that fit.
click 'txtd(0)'
type_over 10
xdotool key Home Return
expect "Enter with one unit of room left inserts nothing" 'control txtd(0) Edit "10"' 'control txtH(0) Edit "A"' \
    'message none'
xdotool key End BackSpace
xdotool type --delay 120 $'\U0001F600'
expect "an emoji goes in where two units are free" $'control txtd(0) Edit "1\U0001F600"' 'control txtH(0) Edit "1"'
type_over 25
xdotool type --delay 120 $'\U0001F600'
expect "an emoji does not go in where one unit is free" 'control txtd(0) Edit "25"' 'control txtH(0) Edit "19"'
xdotool type --delay 120 $'\u00AD'
expect "a soft hyphen goes in where one unit is free" $'control txtd(0) Edit "25\u00AD"' 'control txtH(0) Edit "19"'
xdotool type --delay 120 $'\u200D'
xdotool key ctrl+i
expect "neither a zero-width joiner nor Ctrl+I's tab goes into a full box" \
    $'control txtd(0) Edit "25\u00AD"' 'control txtH(0) Edit "19"'
expect_swatch '#1910AB'

fill_clipboard $'7\n\n'
xdotool key ctrl+End ctrl+shift+Home ctrl+v
expect "a pasted lone line feed becomes CR LF and a line break is never cut" 'control txtd(0) Edit "7\r\n"' \
    'control txtH(0) Edit "7"'
expect_swatch '#0710AB'

# Undo brings back the text before the edit, though the program rewrote it.
click 'txtH(1)'
type_over a
expect "hex a over 10 gives A and 10" 'control txtH(1) Edit "A"' 'control txtd(1) Edit "10"'
xdotool key ctrl+z
expect "Ctrl+Z brings back 10 and its decimal 16" 'control txtH(1) Edit "10"' 'control txtd(1) Edit "16"'
expect_swatch '#0710AB'

# The focus stays in the box left through minimise and restore.
act minimize
act restore
expect "after minimise and restore the focus is back in txtH(1)" 'focus txtH(1)'
xdotool windowfocus --sync "$window_id"
type_over 5
expect "and the next keys go there" 'control txtH(1) Edit "5"' 'control txtd(1) Edit "5"'
expect_swatch '#0705AB'

# Another program's WM_SETTEXT is cut to MaxLength like any other route; what
# stays is out of range and gets the decimal message, and the program goes on.
click 'txtd(1)'
big=$(printf '9%.0s' $(seq 400))
for text in 1e999 "$big"; do
    act settext 'txtd(1)' "$text"
    expect "WM_SETTEXT ${text:0:12} raises the decimal message" \
        'message text "Enter a number between 0 and 255."' "control txtH(1) Edit \"5\""
    focus_message
    xdotool key Return
    expect "after OK the program lives and the focus is back in txtd(1)" 'message none' 'focus txtd(1)' \
        "control txtd(1) Edit \"${text:0:3}\""
done
expect_swatch '#0705AB'
xdotool windowfocus --sync "$window_id"
probe_arguments=(accessible)
expect "a screen reader hears the swatch's new colour" \
    'accessible picC "Colour swatch" "The colour mixed from the three decimal values" "red 7, green 5, blue 171"'
probe_arguments=()

# Another program's limit changes nothing: 5,000 units by any route are cut to
# MaxLength, and the window answers at once.
many_c=$(printf 'c%.0s' $(seq 5000))
many_d=${many_c//c/d}
click 'txtH(2)'
act limittext 'txtH(2)' 0
for sent in "settext c CC 204" "replacesel d DD 221"; do
    read -r route unit hex decimal <<<"$sent"
    act "$route" 'txtH(2)' "$([[ $unit == c ]] && echo "$many_c" || echo "$many_d")"
    answered=$(sed -n 's/^answered in \([0-9]*\) ms$/\1/p' <<<"$probe_answer")
    if [[ -n $answered ]] && ((answered < 1000)); then pass "5,000 units by $route answered in $answered ms"; else
        fail "5,000 units by $route answered in '$answered' ms"; fi
    expect "and cut to MaxLength" "control txtH(2) Edit \"$hex\"" "control txtd(2) Edit \"$decimal\""
done
fill_clipboard "$many_c"
xdotool key ctrl+End ctrl+shift+Home ctrl+v
expect "a paste of 5,000 units after the limit was lifted is cut to MaxLength" 'control txtH(2) Edit "CC"' \
    'control txtd(2) Edit "204"'

# Made read-only by another program, the box takes no key of the user's; the
# program's own writes still reach it.
act readonly 'txtH(2)'
fill_clipboard 1
xdotool key End BackSpace Home Delete ctrl+a ctrl+x shift+Insert ctrl+v ctrl+z
xdotool type --delay 120 e
expect "a box made read-only from outside refuses typing, deleting, cutting, pasting and undo" \
    'control txtH(2) Edit "CC"' 'control txtd(2) Edit "204"' 'message none'
click 'txtd(2)'
type_over 16
expect "the program's own write still reaches it" 'control txtd(2) Edit "16"' 'control txtH(2) Edit "10"'

# Another program clears or spoils the window's and a box's user data: the
# program finds its objects without it and goes on.
act userdata 'txtd(2)' 0
act userdata form 16
type_over 32
expect "with the user data of the window and the box changed from outside, the keys still work" \
    'control txtd(2) Edit "32"' 'control txtH(2) Edit "20"'

# Waits a few seconds for the running program to end: exit_code is its exit
# code, or "running".
wait_for_exit() {
    exit_code=running
    for _ in $(seq 40); do
        if ! kill -0 "$brenlo_pid" 2>/dev/null; then
            wait "$brenlo_pid" && exit_code=0 || exit_code=$?
            brenlo_pid=""
            return
        fi
        sleep 0.25
    done
}

# Closes the program from outside, by taskkill or by the probe's WM_CLOSE, then
# waits for it to end. Under load another program may not find the window at
# the first try: a failed request is made again rather than ending the test.
close_from_outside() {
    for _ in 1 2 3; do
        if [[ $1 == taskkill ]]; then
            "$wine" taskkill /IM Brenlo.exe >/dev/null 2>&1 && break
        else
            run_probe close && break
            [[ -n $probe_status ]] || { fail "closing by the probe: $probe_error"; break; }
        fi
        kill -0 "$brenlo_pid" 2>/dev/null || break
        sleep 1
    done
    wait_for_exit
}

xdotool key alt+F4
wait_for_exit
if [[ $exit_code == 0 ]]; then pass "Alt+F4 closes the window and the program ends with 0"; else
    fail "after Alt+F4 the program's exit code is $exit_code"; fi

# Closed from outside while a message is open, the program ends as a close does.
for closer in taskkill probe; do
    "$wine" "$exe" >>"$work/brenlo.log" 2>&1 &
    brenlo_pid=$!
    expect "started again to be closed by $closer" 'focus picC'
    xdotool windowfocus --sync "$(xdotool search --name '^Color and hex conversion demo$' | head -1)"
    click 'txtd(2)'
    type_over 300
    expect "a message is open" 'message text "Enter a number between 0 and 255."'
    close_from_outside "$closer"
    if [[ $exit_code == 0 ]]; then pass "closed by $closer while a message is open, the program ends with 0"; else
        fail "closed by $closer while a message is open, the program's exit code is $exit_code"; fi
done

# A run-time error in a handler is shown, then ends the program.
"$wine" "$failing_exe" >>"$work/brenlo.log" 2>&1 &
brenlo_pid=$!
expect "a program with failing window code shows its window" 'focus picC'
xdotool windowfocus --sync "$(xdotool search --name '^Color and hex conversion demo$' | head -1)"
xdotool key Tab End BackSpace
expect "a run-time error in a handler is shown with the application title" 'message title "Brenlo"' \
    "message text \"Run-time error '340':\\n\\nControl array element txtd(3) doesn't exist\"" \
    'message buttons "OK"'
# With no window manager the X input focus can stay on the window; give it to the message.
focus_message
xdotool key Return
wait_for_exit
if [[ $exit_code != 0 && $exit_code != running ]]; then pass "then the program ends with a non-zero code"; else
    fail "after the run-time error the program's exit code is $exit_code"; fi

# Without oleacc.dll each control answers as the system's own object, and the program runs on.
WINEDLLOVERRIDES="$WINEDLLOVERRIDES;oleacc=" "$wine" "$exe" >>"$work/brenlo.log" 2>&1 &
brenlo_pid=$!
wait_for_window
probe_arguments=(accessible)
expect "without oleacc.dll the swatch has the system's answer, no name" 'accessible picC "" "" ""' \
    'accessible Label1 "Red" "" ""' 'focus picC' 'message none'
probe_arguments=()
close_from_outside probe
if [[ $exit_code == 0 ]]; then pass "then it closes with 0"; else
    fail "without oleacc.dll, after a close the program's exit code is $exit_code"; fi

# Twips become pixels by the screen's density, and again when the window is
# told it stands on a screen of another density, as a move there tells it.
for density in "144 790x460" "192 1054x614"; do
    read -r probe_dpi client <<<"$density"
    dots_per_inch "$probe_dpi"
    "$wine" "$exe" >>"$work/brenlo.log" 2>&1 &
    brenlo_pid=$!
    expect "at $probe_dpi dots per inch the client area is $client and every control stands at its place" \
        "window \"Color and hex conversion demo\" client $client overlapped yes" "${first_controls[@]}"
    expect_texts_whole "at $probe_dpi dots per inch"
    if ((probe_dpi == 144)); then
        # Another program can send a density change with any density and any
        # address: only one that Windows could send moves the window.
        for sent in 192 0 "144 null" "144 bogus"; do
            read -r -a change <<<"$sent"
            act dpichanged "${change[@]}"
            expect "told of $sent dots per inch, which is not its screen's, the window stays as it was" \
                "window \"Color and hex conversion demo\" client $client overlapped yes" "${first_controls[@]}"
        done
        act dpichanged 144
        expect "told of its screen's density, the window takes the suggested place" \
            "window \"Color and hex conversion demo\" client $client overlapped yes" 'window at 20 30' \
            "${first_controls[@]}"
    fi
    close_from_outside probe
    [[ $exit_code == 0 ]] || fail "closed at $probe_dpi dots per inch, the program's exit code is $exit_code"
done
probe_dpi=96
dots_per_inch 96

echo "probe: $probe_questions questions asked, $probe_starts processes started"
end_checks
