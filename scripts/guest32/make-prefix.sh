#!/usr/bin/env bash
# Runs in the guest on the first boot of a new image, which is writable: makes
# the wine prefix that every run of the suite then starts from (wineboot is
# slow under emulation). It is made beside its place and moved there whole,
# so a boot cut short leaves no half-made prefix.
set -euo pipefail
final=/root/wine/prefix
export WINEPREFIX=/root/wine/making WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
mkdir -p /root/wine
Xvfb :9 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
xvfb_pid=$!
export DISPLAY=:9
start=$SECONDS
timeout 600 wine wineboot -i
timeout 120 wineserver -w
kill "$xvfb_pid"
test -f "$WINEPREFIX/system.reg"
mv "$WINEPREFIX" "$final"
sync
echo "guest32: wine prefix made in $((SECONDS - start)) s"
