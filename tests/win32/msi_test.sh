#!/usr/bin/env bash
# Installs, runs, upgrades and removes the x64 installer under wine64's
# msiexec, in a wine prefix of its own copied fresh for each run.
# Usage: msi_test.sh Brenlo.msi older.msi newer.msi other-arch.msi Brenlo.exe brenlo_probe.exe brenlo.ico work-folder
# older.msi is a lower version with other bytes in its Brenlo.exe, newer.msi a
# higher one, other-arch.msi the x86 package of this version (with the older
# bytes; it is only installed). BRENLO_SCREENSHOT, when set, names the file where the picture of
# the program started from its shortcut is kept.
set -euo pipefail
trap 'echo "FAIL stopped at line $LINENO: $BASH_COMMAND"' ERR
package=$(realpath "$1")
older=$(realpath "$2")
newer=$(realpath "$3")
other_arch=$(realpath "$4")
bare_exe=$(realpath "$5")
probe_exe=$(realpath "$6")
icon=$(realpath "$7")
work=$(realpath -m "$8")

source "$(dirname "$0")/wine_env.sh" "$work"
read_lnk() { python3 "$(dirname "$0")/read_lnk.py" "$1"; }
# The base prefix stays as wineboot left it; each run works on a copy.
WINEPREFIX=$work/prefix "$wineserver" -w
rm -rf "$work/run"
mkdir -p "$work/run"
cp -a "$work/prefix" "$work/run/prefix"
export WINEPREFIX=$work/run/prefix
# No desktop files for the shortcuts in this machine's real home.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
cd "$work/run"
# One server for the whole run rather than one per command.
"$wineserver" -p

brenlo_pid=""
stop_all() {
    [[ -z $brenlo_pid ]] || kill "$brenlo_pid" 2>/dev/null || true
    stop_wine
}
trap stop_all EXIT

source "$(dirname "$0")/checks.sh"

property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
product_code=$(property "$package" ProductCode)
upgrade_code=$(property "$package" UpgradeCode)
version=$(property "$package" ProductVersion)
# How the installer writes a GUID into registry key names.
squished() {
    python3 -c 'import sys; h = sys.argv[1].strip("{}").replace("-", "")
print(h[7::-1] + h[11:7:-1] + h[15:11:-1] + "".join(h[i + 1] + h[i] for i in range(16, 32, 2)))' "$1"
}

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/Brenlo"
x86_folder="$drive_c/Program Files (x86)/Brenlo"
chosen_folder="$drive_c/Apps/My Brenlo"
uninstall_key_path='Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_key="HKLM\\$uninstall_key_path"
shell_folder() {
    "$wine" reg query "$1\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders" /v "$2" |
        tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p" | sed 's/^C://; s/\\/\//g'
}
# A per-machine shortcut belongs in the common Start menu; wine's msiexec puts
# it in the user's, so either is accepted.
common_programs=$drive_c$(shell_folder HKLM 'Common Programs')
user_programs=$drive_c$(shell_folder HKCU Programs)
shortcuts() { ls -d "$common_programs/Brenlo.lnk" "$user_programs/Brenlo.lnk" 2>/dev/null || true; }

# Seconds a command took, with two decimals; its exit code in $status.
timed() {
    local start=$EPOCHREALTIME
    status=0
    "$@" || status=$?
    seconds=$(printf '%.2f' "$(bc <<<"$EPOCHREALTIME - $start")")
}
msiexec() { "$wine" msiexec "$@" /qn; }

# Every uninstall entry named Brenlo, as "key|Publisher|DisplayVersion", in
# either registry view: an x86 package's is in the 32-bit one.
entries() {
    { "$wine" reg query "$uninstall_key" /s /reg:64; "$wine" reg query "$uninstall_key" /s /reg:32 || true; } |
        tr -d '\r' | sed 's/\\Wow6432Node\\/\\/I' | awk '
        /^HKEY/ { if (name == "Brenlo") print key "|" publisher "|" version
                  key = $0; name = publisher = version = "" }
        { value = $0; sub(/^ *[A-Za-z]+ +REG_[A-Z_]+ */, "", value) }
        /^ *DisplayName / { name = value } /^ *Publisher / { publisher = value }
        /^ *DisplayVersion / { version = value }
        END { if (name == "Brenlo") print key "|" publisher "|" version }'
}
# A value of this package's uninstall entry.
entry_value() {
    "$wine" reg query "$uninstall_key\\$product_code" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p" || true
}
# Apps & features shows an installer's product with the icon that the
# product's own key names.
product_icon() {
    "$wine" reg query "HKLM\\Software\\Classes\\Installer\\Products\\$(squished "$product_code")" /v ProductIcon |
        tr -d '\r' | sed -n 's/^ *ProductIcon *REG_SZ *//p' || true
}
# A Windows path as this machine's.
unix_path() { echo "$drive_c$(sed 's/^C://; s/\\/\//g' <<<"$1")"; }

# Every trace of an installed Brenlo: files, shortcut, uninstall entry, and
# the installer's keys for the product, named by its codes or its name.
traces() {
    local codes key
    codes="$product_code|$(squished "$product_code")|$upgrade_code|$(squished "$upgrade_code")"
    codes+="|$(property "$newer" ProductCode | tr -d '{}')|$(squished "$(property "$newer" ProductCode)")"
    codes+="|$(property "$older" ProductCode | tr -d '{}')|$(squished "$(property "$older" ProductCode)")"
    codes+="|$(property "$other_arch" ProductCode | tr -d '{}')|$(squished "$(property "$other_arch" ProductCode)")"
    for each in "$folder" "$x86_folder" "$chosen_folder"; do
        [[ ! -e $each ]] || echo "folder $each"
    done
    shortcuts
    entries
    for key in HKLM HKCU; do
        "$wine" reg export "$key" "$key.reg" /y >/dev/null
        iconv -f utf-16 -t utf-8 "$key.reg" | grep -iE "${codes//[\{\}]/}|brenlo" | sed "s/^/$key: /" || true
    done
}

# What an install could have changed: the program's files with their dates,
# the shortcut, the installer's cache and the uninstall entry. Wine writes the
# shortcut and the cached icon again, same bytes, so there only the bytes count.
snapshot() {
    local links
    mapfile -t links < <(shortcuts)
    find "$folder" -printf '%p %s %T@\n' | LC_ALL=C sort
    find "$folder" "$drive_c/windows/Installer" "${links[@]}" -type f -exec sha256sum {} + | LC_ALL=C sort
    "$wine" reg query "$uninstall_key\\$product_code" | tr -d '\r'
}

# The probe's report without the places on the screen, where a second window
# may stand elsewhere.
window_report() {
    "$wine" "$probe_exe" 2>/dev/null | tr -d '\r' | grep -v -e '^window at ' -e '^centre ' |
        sed 's/^\(inside [^ ]* [0-9]* [0-9]*\) .*/\1/' || true
}
# Waits up to a minute for a Brenlo window; prints its X window.
wait_for_brenlo() {
    local id
    for _ in $(seq 120); do
        id=$(xdotool search --name '^Color and hex conversion demo$' 2>/dev/null | head -1) || true
        [[ -n $id ]] && "$wine" "$probe_exe" >/dev/null 2>&1 && { echo "$id"; return; }
        sleep 0.5
    done
    return 1
}
wait_for_no_brenlo() {
    for _ in $(seq 60); do
        xdotool search --name '^Color and hex conversion demo$' >/dev/null 2>&1 || return 0
        sleep 0.5
    done
    return 1
}
close_brenlo() { "$wine" "$probe_exe" close >/dev/null 2>&1 || true; wait_for_no_brenlo; }

echo "== a truncated package"
head -c $(($(stat -c %s "$package") / 2)) "$package" >truncated.msi
msiexec /i truncated.msi /l*v truncated.log && status=0 || status=$?
check "a truncated package is refused with an error ($status)" test "$status" -ne 0 -a "$status" -ne 3010
left=$(traces)
check "and leaves nothing installed${left:+: $left}" test -z "$left"

echo "== install"
timed msiexec /i "$package" /l*v install.log
install_seconds=$seconds
check "a silent install ends with 0 ($status) in $seconds s" test "$status" -eq 0
check "Program Files\\Brenlo holds Brenlo.exe and LICENSE.txt" \
    test "$(ls "$folder" | tr '\n' ' ')" = "Brenlo.exe LICENSE.txt "
check "the installed Brenlo.exe is the build's" cmp -s "$folder/Brenlo.exe" "$bare_exe"
check "the licence is the project's, with CR LF" cmp -s "$folder/LICENSE.txt" <(sed 's/$/\r/' "$(dirname "$0")/../../LICENSE")
mapfile -t links < <(shortcuts)
check "one shortcut Brenlo in the Start menu (${links[*]:-none})" test "${#links[@]}" -eq 1
lnk=$(read_lnk "${links[0]:-/dev/null}" 2>/dev/null || true)
check "it starts C:\\Program Files\\Brenlo\\Brenlo.exe" grep -qxF 'target C:\Program Files\Brenlo\Brenlo.exe' <<<"$lnk"
check "in the folder C:\\Program Files\\Brenlo" grep -qxE 'working C:\\Program Files\\Brenlo\\?' <<<"$lnk"
shortcut_icon=$(sed -n 's/^icon \(.*\) 0$/\1/p' <<<"$lnk")
check "with the icon group's icon ($shortcut_icon)" cmp -s "$(unix_path "$shortcut_icon")" "$icon"
mapfile -t found < <(entries)
check "one uninstall entry Brenlo (${#found[@]})" test "${#found[@]}" -eq 1
IFS='|' read -r key publisher shown_version <<<"${found[0]:-}"
check "under the product code" test "$key" = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
check "publisher Brenlo Project ($publisher)" test "$publisher" = "Brenlo Project"
check "version $version ($shown_version)" test "$shown_version" = "$version"
entry_icon=$(product_icon)
check "with the icon group's icon ($entry_icon)" cmp -s "$(unix_path "$entry_icon")" "$icon"
location=$(entry_value InstallLocation)
check "its InstallLocation is the install folder ($location)" test "$location" = 'C:\Program Files\Brenlo\'
check "it links to the project" test "$(entry_value URLInfoAbout)" = https://brenlo.org/ -a \
    "$(entry_value HelpLink)" = https://brenlo.org/help/

echo "== the program from its shortcut, beside the bare exe"
"$wine" start /unix "$bare_exe" >/dev/null 2>&1
# import without a window would wait for a click: no window, no picture.
picture() { if [[ -n $1 ]]; then import -window "$1" "$2"; else : >"$2"; fi; }
bare_window=$(wait_for_brenlo) || fail "the bare Brenlo.exe shows no window"
picture "$bare_window" bare.png
bare_report=$(window_report)
close_brenlo
"$wine" start /unix "${links[0]:-/dev/null}" >/dev/null 2>&1 || true
window=$(wait_for_brenlo) || true
check "the shortcut starts Brenlo" test -n "$window"
installed_report=$(window_report)
check "its window reports as the bare exe's" test "$installed_report" = "$bare_report"
[[ $installed_report == "$bare_report" ]] || diff <(echo "$bare_report") <(echo "$installed_report") || true
picture "$window" installed.png
differing=$(compare -metric AE bare.png installed.png null: 2>&1 || true)
check "and looks the same, pixel for pixel ($differing differ)" test "$differing" = 0
pid=$(xdotool getwindowpid "$window" 2>/dev/null || true)
check "it runs in the install folder" test "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$folder"
[[ -z ${BRENLO_SCREENSHOT:-} ]] || cp installed.png "$BRENLO_SCREENSHOT"
close_brenlo

echo "== the same package again"
before=$(snapshot)
msiexec /i "$package" /l*v again.log && status=0 || status=$?
check "a second install ends with 0 ($status)" test "$status" -eq 0
after=$(snapshot)
check "and changes nothing" test "$after" = "$before"
[[ $after == "$before" ]] || diff <(echo "$before") <(echo "$after") || true

echo "== uninstall"
timed msiexec /x "$package" /l*v uninstall.log
uninstall_seconds=$seconds
check "the uninstall ends with 0 ($status) in $seconds s" test "$status" -eq 0
left=$(traces)
check "it leaves no file, shortcut, entry or key${left:+: $left}" test -z "$left"

echo "== the x86 package of the same version over this one, and back"
other_code=$(property "$other_arch" ProductCode)
msiexec /i "$package" /l*v x64.log && status=0 || status=$?
check "this package installs ($status)" test "$status" -eq 0
msiexec /i "$other_arch" /l*v x86.log && status=0 || status=$?
check "the x86 package of $version installs over it ($status)" test "$status" -eq 0
mapfile -t found < <(entries)
check "and replaces it: one uninstall entry (${#found[@]}), the x86 package's" \
    test "${#found[@]}" -eq 1 -a "$(cut -d'|' -f1 <<<"${found[0]:-}")" = "HKEY_LOCAL_MACHINE\\$uninstall_key_path\\$other_code"
check "Program Files\\Brenlo is gone, Program Files (x86)\\Brenlo holds its Brenlo.exe" \
    test ! -e "$folder" -a -f "$x86_folder/Brenlo.exe"
check "one shortcut" test "$(shortcuts | wc -l)" -eq 1
msiexec /i "$package" /l*v x64-again.log && status=0 || status=$?
mapfile -t found < <(entries)
check "this package replaces it again ($status): one entry, this package's" \
    test "$status" -eq 0 -a "${#found[@]}" -eq 1 -a "$(cut -d'|' -f1 <<<"${found[0]:-}")" = "$key"
check "Program Files (x86)\\Brenlo is gone" test ! -e "$x86_folder"
msiexec /x "$package" && status=0 || status=$?
left=$(traces)
check "removing it leaves nothing${left:+: $left}" test "$status" -eq 0 -a -z "$left"

echo "== upgrade from $(property "$older" ProductVersion), installed in a folder of the user's"
msiexec /i "$older" INSTALLFOLDER='C:\Apps\My Brenlo' /l*v older.log && status=0 || status=$?
check "the older version installs in C:\\Apps\\My Brenlo ($status)" test "$status" -eq 0
check "with its own Brenlo.exe" cmp -s "$chosen_folder/Brenlo.exe" <(msiextract -C older-files "$older" >/dev/null && cat older-files/Brenlo/Brenlo.exe)
timed msiexec /i "$package" /l*v upgrade.log
upgrade_seconds=$seconds
check "the upgrade ends with 0 ($status) in $seconds s" test "$status" -eq 0
mapfile -t found < <(entries)
check "one uninstall entry (${#found[@]}), of version $version" test "${#found[@]}" -eq 1 -a "$(cut -d'|' -f3 <<<"${found[0]:-}")" = "$version"
check "the new Brenlo.exe, in the folder the user chose" cmp -s "$chosen_folder/Brenlo.exe" "$bare_exe"
check "and nothing in Program Files" test ! -e "$folder"
location=$(entry_value InstallLocation)
check "the entry's InstallLocation says so ($location)" test "$location" = 'C:\Apps\My Brenlo\'
mapfile -t links < <(shortcuts)
check "one shortcut, to the exe there" test "${#links[@]}" -eq 1 -a \
    "$(read_lnk "${links[0]:-/dev/null}" 2>/dev/null | sed -n 's/^target //p')" = 'C:\Apps\My Brenlo\Brenlo.exe'

echo "== downgrade from $(property "$newer" ProductVersion)"
msiexec /i "$newer" /l*v newer.log && status=0 || status=$?
check "the newer version installs over it ($status)" test "$status" -eq 0
# With the basic interface, so that the refusal shows its message.
"$wine" msiexec /i "$package" /qb /l*v downgrade.log &
installer_pid=$!
message=$(msiinfo export "$package" LaunchCondition | tr -d '\r' | sed -n 's/^NOT WIX_DOWNGRADE_DETECTED\t//p')
# The progress dialog comes first: wait for the one with the message.
title=""
for _ in $(seq 120); do
    title=$("$wine" "$probe_exe" dialogs 2>/dev/null | tr -d '\r' | awk -v text="message text \"$message\"" '
        /^message title / { title = substr($0, 16, length($0) - 16) } $0 == text { print title; exit }' || true)
    [[ -n $title ]] && break
    kill -0 "$installer_pid" 2>/dev/null || break
    sleep 0.5
done
check "installing $version then shows the message \"$message\"" test -n "$title"
if [[ -n $title ]]; then
    xdotool windowfocus --sync "$(xdotool search --name "^$title\$" | head -1)" key Return
fi
wait "$installer_pid" && status=0 || status=$?
check "and is refused ($status)" test "$status" -ne 0
mapfile -t found < <(entries)
check "the newer version stays, alone" test "${#found[@]}" -eq 1 -a "$(cut -d'|' -f3 <<<"${found[0]:-}")" = "$(property "$newer" ProductVersion)"
msiexec /x "$newer" && status=0 || status=$?
left=$(traces)
check "removing it leaves nothing${left:+: $left}" test "$status" -eq 0 -a -z "$left"

echo "times: install $install_seconds s, upgrade $upgrade_seconds s, uninstall $uninstall_seconds s"
end_checks
