#!/usr/bin/env bash
# Installs what is missing, builds Brenlo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
echo "Brenlo's logic is built and tested by scripts/test.sh; its window is not built yet."
