#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; needs no display.
# The suite runs twice: in build/ as the program ships, and in build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run.
# TAVLIN_SANITIZERS=0 skips the second run (for a quick local check).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
tavlin_ensure_packages "${TAVLIN_TEST_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen

tavlin_build build
tavlin_unpack_rs274 build
ctest --test-dir build --output-on-failure -j"$(nproc)"

if [ "${TAVLIN_SANITIZERS:-1}" != 0 ]; then
  tavlin_build build-asan -DTAVLIN_SANITIZE=ON -DTAVLIN_BENCH=OFF
  tavlin_unpack_rs274 build-asan build
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
