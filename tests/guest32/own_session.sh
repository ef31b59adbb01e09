#!/usr/bin/env bash
# Runs in the guest: runs a command in a session of its own, with its own X
# server, its own persistent wine server and its own copy of the wine prefix
# made with the image, so that the parts of the suite run side by side and no
# part's window takes another's keys. The copy is an overlay: made at once,
# and the prefix under it stays as it was.
# Usage: own_session.sh FOLDER BASE-PREFIX COMMAND...
set -euo pipefail
folder=$1 base=$2
shift 2
mkdir -p "$folder"/{prefix,changes,overlay-work}
mount -t overlay overlay -o "lowerdir=$base,upperdir=$folder/changes,workdir=$folder/overlay-work" "$folder/prefix"
# Starts the X server; stops it and the wine server on exit.
source "$(dirname "$0")/../win32/wine_env.sh" "$folder"
"$wineserver" -p
export BRENLO_WINE_SESSION=1
"$@"
