#!/usr/bin/env bash
# Builds Telvoy and starts it. Installs what it needs first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
for s in scripts/setup.d/*.sh; do [ -e "$s" ] && bash "$s"; done
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/telvoy-ccache}"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target telvoy
exec ./build/default/src/main/telvoy "$@"
