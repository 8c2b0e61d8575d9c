#!/usr/bin/env bash
# Builds Telvoy and runs every test. Installs what it needs first. Then every
# unit test (label "sanitize": all but the real-peer and whole-program suites)
# is built once more under AddressSanitizer + UndefinedBehaviorSanitizer and
# run again; only their targets (`sanitize_tests`) are built there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/prepare.sh
export QT_QPA_PLATFORM=offscreen
# A wrong-way include between the layers fails before anything is built.
python3 scripts/check-layers.py
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)" "$@"

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" --target sanitize_tests
ctest --preset asan -j "$(nproc)" -L sanitize
