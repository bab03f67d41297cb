#!/usr/bin/env bash
# Installs what is missing, builds into build/ and starts the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
tavlin_ensure_packages
tavlin_build build
exec build/bin/tavlin "$@"
