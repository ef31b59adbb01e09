#!/usr/bin/env bash
# Runs in the guest on its first boot: makes the wine prefix that every run
# of the suite then starts from (wineboot is slow under emulation).
set -euo pipefail
export WINEPREFIX=/root/wine/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p /root/wine
Xvfb :9 -screen 0 1280x1024x24 -nolisten tcp -noreset 2>/dev/null &
export DISPLAY=:9
start=$SECONDS
timeout 600 wine wineboot -i
timeout 120 wineserver -w
echo "guest32: wine prefix made in $((SECONDS - start)) s"
ls "$WINEPREFIX/system.reg"
