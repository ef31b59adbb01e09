#!/usr/bin/env bash
# Builds Brenlo.html (the web preset) and runs its tests: the logic's suites
# compiled to WebAssembly in node, and the page in headless Chromium and Firefox ESR.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset web
cmake --build --preset web
ctest --preset web
