#!/usr/bin/env bash
# Checks that a Brenlo executable is hardened: hardening-check on each binary
# given, and the flags of every compile and of the link in the build it came from.
# Usage: scripts/check-hardening.sh BUILD_DIR BINARY...
#
# Three of hardening-check's lines read the binary by guesswork and cannot say
# yes for this program on Debian 12; each is then taken from the build instead:
# - Fortify: only copies into fixed-size buffers become __*_chk calls, and the
#   program's copies all go to heap strings, so it sees memcpy alone;
# - stack clash: probes appear only in frames over 4 KiB, and there are none;
# - control flow: the IBT/SHSTK note needs every linked object to carry it,
#   and Debian 12's Scrt1.o, crti.o and crtn.o do not (nor does /usr/bin/ls);
#   the program's own code must still start its functions with endbr64.
set -euo pipefail

build=${1:?usage: scripts/check-hardening.sh BUILD_DIR BINARY...}
shift
fail() { echo "check-hardening: $*"; exit 1; }

commands=$(ninja -C "$build" -t commands app/Brenlo)
compiles=$(grep -E ' -c [^ ]+\.cpp' <<<"$commands")
[[ -n $compiles ]] || fail "no compile commands for app/Brenlo in $build"
for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
    missing=$(grep -v -c -e " $flag " <<<"$compiles" || true)
    [[ $missing -eq 0 ]] || fail "$missing compiles of app/Brenlo lack $flag"
done
link=$(grep -E ' -o app/Brenlo ' <<<"$commands")
[[ $link == *-Wl,-z,relro,-z,now* && $link == *" -pie "* ]] || fail "the link lacks full RELRO or -pie: $link"
echo "check-hardening: every compile of app/Brenlo in $build has fortify 2, stack protector strong,"
echo "  stack clash and control-flow protection; the link has -pie and -z relro,-z now"

for binary in "$@"; do
    report=$(hardening-check --verbose "$binary" || true)
    echo "$report"
    while IFS=: read -r check result; do
        result=${result# }
        case $check:$result in
            *:yes*) ;;
            " Fortify Source functions:unknown, no protectable libc functions used") ;;
            " Fortify Source functions:no, only unprotected functions found!") ;;
            " Stack clash protection:unknown, no -fstack-clash-protection instructions found") ;;
            " Control flow integrity:no, not found!")
                [[ $(objdump -d "$binary" | grep -c endbr64) -gt 50 ]] ||
                    fail "$binary: hardly any endbr64 instructions" ;;
            *) fail "$binary:$check: $result" ;;
        esac
    done < <(grep -E '^ [A-Z]' <<<"$report")
done
echo "check-hardening: passed"
