#!/usr/bin/env bash
# Installs what is missing, builds into build/ and runs every test. Needs no display.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
tavlin_ensure_packages
tavlin_build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
