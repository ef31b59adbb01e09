#!/usr/bin/env bash
# Installs what is missing and builds the 32-bit Windows Brenlo.exe in build-win32/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset win32
cmake --build --preset win32 --target Brenlo
echo "Brenlo.exe is at build-win32/app/Brenlo.exe"
