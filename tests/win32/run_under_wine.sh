#!/usr/bin/env bash
# Runs a Windows program under wine64 in a private X server.
# Usage: run_under_wine.sh work-folder program.exe [arguments...]
set -euo pipefail
source "$(dirname "$0")/wine_env.sh" "$1"
shift
"$wine" "$@"
