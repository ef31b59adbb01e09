#!/usr/bin/env bash
# Reads an installer's own tables with msiinfo, without installing it: what
# they ask of Windows, which wine does not always carry out as Windows would.
# Usage: msi_tables_test.sh Brenlo.msi Brenlo.exe
set -euo pipefail
trap 'echo "FAIL stopped at line $LINENO: $BASH_COMMAND"' ERR
package=$1
exe=$2
source "$(dirname "$0")/checks.sh"

# The rows of TABLE, tab-separated, without its three lines of headings.
rows() { msiinfo export "$package" "$1" | tr -d '\r' | tail -n +4; }
property() { rows Property | sed -n "s/^$1\t//p"; }
# A row's field, by the row's first field and the field's number.
field() { rows "$1" | awk -F'\t' -v key="$2" -v n="$3" '$1 == key { print $n }'; }

version=$(property ProductVersion)
upgrade_code=$(property UpgradeCode)

target=$(field Shortcut StartMenuShortcut 5)
check "the Start-menu shortcut is plain: its target is the file, not a feature ($target)" test "$target" = '[#BrenloExe]'
check "it starts in the install folder" test "$(field Shortcut StartMenuShortcut 12)" = INSTALLFOLDER

# VS_FIXEDFILEINFO follows its signature: the file version's high and low words.
exe_version=$(python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read()
at = data.index(struct.pack("<I", 0xFEEF04BD))
ms, ls = struct.unpack_from("<II", data, at + 8)
print(f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")' "$exe")
check "Brenlo.exe's File.Version is its version record's ($exe_version)" \
    test "$(field File BrenloExe 5)" = "$exe_version"
check "and it has no hash, which only an unversioned file has" test -z "$(field MsiFileHash BrenloExe 1)"

# Attributes: 1 migrates the features, 512 includes the maximum version.
same_version=$(rows Upgrade | awk -F'\t' -v code="$upgrade_code" -v version="$version" \
    '$1 == code && $2 == "" && $3 == version && int($5 / 512) % 2 == 1 && int($5 / 2) % 2 == 0 { print $7 }')
check "a package of the same version, of either architecture, is replaced ($same_version)" \
    test "$same_version" = WIX_UPGRADE_DETECTED
check "the older version is removed before anything is installed" \
    test "$(field InstallExecuteSequence RemoveExistingProducts 3)" -lt "$(field InstallExecuteSequence InstallInitialize 3)"

check "Apps & features links to the project (about)" test "$(property ARPURLINFOABOUT)" = "https://brenlo.org/"
check "and to its help" test "$(property ARPHELPLINK)" = "https://brenlo.org/help/"
check "the install folder is the entry's InstallLocation" \
    test "$(field CustomAction SetInstallLocation 3)" = ARPINSTALLLOCATION -a "$(field CustomAction SetInstallLocation 4)" = '[INSTALLFOLDER]'
sequence() { field InstallExecuteSequence "$1" 3; }
check "set once the folders are resolved, before the product is registered" \
    test "$(sequence SetInstallLocation)" -gt "$(sequence CostFinalize)" -a \
    "$(sequence SetInstallLocation)" -lt "$(sequence RegisterProduct)"

# The folder is written to the registry and read back by the next install.
check "the install folder is kept in the registry" \
    test "$(rows Registry | awk -F'\t' '$3 == "Software\\Brenlo Project\\Brenlo" && $4 == "InstallFolder" { print $2 " " $5 }')" \
    = "2 [INSTALLFOLDER]"
check "and read back as REMEMBERED_FOLDER" test "$(field AppSearch REMEMBERED_FOLDER 2)" = RememberedFolder
check "which becomes the install folder before the folders are resolved" \
    test "$(field CustomAction UseRememberedFolder 3)" = INSTALLFOLDER -a \
    "$(sequence UseRememberedFolder)" -lt "$(sequence CostInitialize)" -a \
    "$(field InstallExecuteSequence UseRememberedFolder 2)" = REMEMBERED_FOLDER
end_checks
