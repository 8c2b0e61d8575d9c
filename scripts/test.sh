#!/usr/bin/env bash
# Builds Telvoy and runs every test. Installs what it needs first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/prepare.sh
export QT_QPA_PLATFORM=offscreen
# A wrong-way include between the layers fails before anything is built.
python3 scripts/check-layers.py
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)" "$@"
