#!/usr/bin/env bash
# Builds Brenlo.exe for 32- and 64-bit Windows and runs its tests: the 32-bit
# executable's structure, and under wine64 the 64-bit window and suites.
# Expects scripts/install-deps.sh to have run (scripts/test.sh runs it first).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
configure() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="toolchains/$2-w64-mingw32.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DBRENLO_BACKEND=win32 -DBRENLO_BUILD_TESTS=ON \
        -DBRENLO_BUILD_BENCHMARKS=OFF -DBRENLO_WARNINGS_AS_ERRORS=ON
}

echo "== 32-bit Windows: build and check the executable"
configure build-win32 i686
cmake --build build-win32 -j "$jobs"
ctest --test-dir build-win32 --output-on-failure

if ! dpkg -L wine64 2>/dev/null | grep -q '/wine64$'; then
    echo "SKIPPED: wine64 not installed"
    exit 0
fi
echo "== 64-bit Windows under wine64: build, run the suites and drive the window"
configure build-win64 x86_64
cmake --build build-win64 -j "$jobs"
ctest --test-dir build-win64 --output-on-failure
