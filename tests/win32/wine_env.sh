# Sourced by the tests that run Windows programs: finds wine64 (exit code 77,
# skipped, where it is missing), starts a private X server and prepares a wine
# prefix in the folder $1. Defines $wine; stops what it started on exit.
# BRENLO_WINE names another wine (the guest's 32-bit one); with
# BRENLO_WINE_SESSION set, the caller already runs the X server and a
# persistent wine server for a whole suite, and they are left running.
wine=${BRENLO_WINE:-}
if [[ -z $wine ]]; then
    while read -r file; do
        [[ ${file##*/} == wine64 && -f $file && -x $file ]] && wine=$file
    done < <(dpkg -L wine64 2>/dev/null || true)
fi
if [[ -z $wine ]]; then
    echo "SKIPPED: wine64 not installed"
    exit 77
fi
wineserver=${wine%/*}/wineserver

wine_work=$1
mkdir -p "$wine_work"
export WINEPREFIX=$wine_work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# The X helpers, also for a caller that runs the X server itself.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

if [[ -n ${BRENLO_WINE_SESSION:-} ]]; then
    stop_wine() { :; }
    return 0
fi

xvfb_pid=""
stop_wine() {
    "$wineserver" -k 2>/dev/null || true
    [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_wine EXIT

# Room for the window at twice the usual density.
start_xvfb "$wine_work" 1280x1024x24

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    echo "creating the wine prefix (slow the first time)"
    timeout 180 "$wine" wineboot -i >"$wine_work/wineboot.log" 2>&1
fi
