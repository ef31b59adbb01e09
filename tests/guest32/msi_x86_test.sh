#!/usr/bin/env bash
# Runs in the emulated guest: installs the x86 installer silently under
# wine32's msiexec, starts the installed 32-bit Brenlo from its Start-menu
# shortcut and types "3c" into a hex box. The caller (guest_suite.sh) gives it
# an X server and a persistent wine server of its own.
# Usage: msi_x86_test.sh Brenlo-VERSION-x86.msi Brenlo.exe brenlo_probe.exe work-folder
set -euo pipefail
trap 'echo "FAIL stopped at line $LINENO: $BASH_COMMAND"' ERR
package=$1
bare_exe=$2
probe_exe=$3
work=$4

source "$(dirname "$0")/../win32/wine_env.sh" "$work"
# One long-lived probe answers every question, as in the window's test.
source "$(dirname "$0")/../win32/probe_client.sh"
probe_client_init "$probe_exe" "$work/probe.log"
# No desktop files for the shortcut in the guest's home.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
cd "$work"

brenlo_pid=""
stop_all() {
    [[ -z $brenlo_pid ]] || kill "$brenlo_pid" 2>/dev/null || true
    probe_stop
    stop_wine
}
trap stop_all EXIT

source "$(dirname "$0")/../win32/checks.sh"

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Brenlo"
installed_exe='C:\Program Files\Brenlo\Brenlo.exe'

start=$SECONDS
status=0
"$wine" msiexec /i "$package" /qn /l*v install.log || status=$?
check "a silent install of ${package##*/} ends with 0 ($status) in $((SECONDS - start)) s" test "$status" -eq 0
check "Program Files\\Brenlo holds the build's Brenlo.exe" cmp -s "$folder/Brenlo.exe" "$bare_exe"
# wine's msiexec puts a per-machine shortcut in the user's Start menu.
mapfile -t links < <(find "$drive_c/users" "$drive_c/ProgramData" -name Brenlo.lnk -path '*/Start Menu/Programs/*')
check "one shortcut Brenlo in a Start menu (${links[*]:-none})" test "${#links[@]}" -eq 1

state=""
probe() { probe_ask && state=$probe_answer; }
# Under emulation the window may take a minute or more to answer as expected.
expect_tries=120 expect_pause=0.5

"$wine" start /unix "${links[0]:-/dev/null}" >start.log 2>&1 || true
expect "the shortcut starts Brenlo" 'window "Color and hex conversion demo" client 527x307 overlapped yes' \
    'focus picC'
window=$(xdotool search --name '^Color and hex conversion demo$' | head -1) || true
pid=$(xdotool getwindowpid "$window" 2>/dev/null) || true
# wine gives a Windows process the command line it was started with.
check "it runs $installed_exe" grep -qF "$installed_exe" <(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)
check "in the install folder" test "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$folder"
brenlo_pid=$pid

xdotool windowfocus --sync "$window"
at=$(sed -n 's/^centre txtH(0) //p' <<<"$state")
read -r x y <<<"$at"
xdotool mousemove "$x" "$y" click 1
expect "a click puts the focus in txtH(0)" 'focus txtH(0)'
xdotool key --delay 50 ctrl+End ctrl+shift+Home
xdotool type --delay 120 3c
expect "typed 3c, the hex box shows 3C and the decimal box 60" \
    'control txtH(0) Edit "3C"' 'control txtd(0) Edit "60"'

probe_ask close || true
for _ in $(seq 60); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
done
check "it closes when asked" test ! -e "/proc/$pid"
brenlo_pid=""

end_checks
