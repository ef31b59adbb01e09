#!/usr/bin/env bash
# Installs what is missing and builds the 32-bit Windows Brenlo.exe in build-win32/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=toolchains/i686-w64-mingw32.cmake \
    -DCMAKE_BUILD_TYPE=Release -DBRENLO_BACKEND=win32 -DBRENLO_BUILD_TESTS=OFF -DBRENLO_BUILD_BENCHMARKS=OFF
cmake --build build-win32 -j "$(nproc)"
echo "Brenlo.exe is at build-win32/app/Brenlo.exe"
