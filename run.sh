#!/usr/bin/env bash
# Installs what is missing, builds the program and the tool into build/ (the tests and the
# benchmarks are left to test.sh) and starts the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
tavlin_ensure_packages
TAVLIN_TARGETS="tavlin tavlin-tool" tavlin_build build
exec build/bin/tavlin "$@"
