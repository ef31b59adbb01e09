#!/usr/bin/env bash
# Installs what is missing, builds Brenlo and starts it on the desktop.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENLO_BUILD_TESTS=OFF -DBRENLO_BUILD_BENCHMARKS=OFF
cmake --build build-release -j "$(nproc)"
exec build-release/app/Brenlo
