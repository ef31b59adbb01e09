#!/usr/bin/env bash
# Runs a Python script of this folder against the real Brenlo on an X server
# and a D-Bus session of its own, where AT-SPI's bus starts on demand. Skips
# (77) only when AT-SPI cannot be reached from Python.
# Usage: atspi_session.sh SCRIPT.py ARGUMENT...
set -uo pipefail

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The first python3 on the path may be one without Debian's GObject bindings.
python=
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import gi; gi.require_version("Gio", "2.0"); from gi.repository import Gio' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || { echo "SKIP: no python3 with GObject bindings (python3-gi)"; exit 77; }
command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is missing (dbus)"; exit 77; }
[[ -x /usr/libexec/at-spi-bus-launcher ]] || { echo "SKIP: the AT-SPI bus launcher is missing (at-spi2-core)"; exit 77; }

source "$(dirname "$0")/../../scripts/xvfb.sh"
start_xvfb "$work" 1024x768x24 || { echo "FAIL: no X server"; exit 1; }

script=$1
shift
dbus-run-session -- "$python" "$(dirname "$0")/$script" "$@"
