#!/usr/bin/env bash
# Builds Telvoy and runs every test. Installs what it needs first. Then the
# tests labelled "sanitize" (the coroutine runtime, the controller base, the
# SIP library, the store, the backend client and the sign-in repositories) are
# built once more under AddressSanitizer + UndefinedBehaviorSanitizer and run
# again; only their targets are built there.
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
mapfile -t sanitized < <(ctest --preset asan -N -L sanitize | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ "${#sanitized[@]}" -eq 0 ]; then
    echo "no tests carry the label sanitize" >&2
    exit 1
fi
cmake --build --preset asan -j "$(nproc)" --target "${sanitized[@]}"
ctest --preset asan -j "$(nproc)" -L sanitize
