#!/usr/bin/env bash
# Builds Brenlo.exe and its installer for 32- and 64-bit Windows and runs
# their tests: the 32-bit executable's structure, and under wine64 the 64-bit
# window and suites and the x64 installer's install, upgrade and removal.
# Expects scripts/install-deps.sh to have run (scripts/test.sh runs it first).
# Exits with 77 after the 32-bit checks where wine64 is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== 32-bit Windows: build and check the executable"
cmake --preset win32
cmake --build --preset win32
ctest --preset win32

if ! dpkg -L wine64 2>/dev/null | grep -q '/wine64$'; then
    echo "SKIPPED: wine64 not installed"
    exit 77  # scripts/test.sh counts the step as skipped, not passed
fi
echo "== 64-bit Windows under wine64: build, run the suites and drive the window"
cmake --preset win64
cmake --build --preset win64
ctest --preset win64
