#!/usr/bin/env bash
# Builds Telvoy and starts it. Installs what it needs first.
# By default Telvoy runs against the local platform stack (scripts/local-stack.sh):
# sign in as any demo agent. With TELVOY_CONFIG set to a configuration file of
# your own, or with --real, the stack is not started.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/prepare.sh
prepare_install
prepare_setup
prepare_configure default
cmake --build --preset default -j "$(nproc)" --target telvoy telvoy-fake-platform
if [ "${1:-}" = "--real" ]; then
  shift
elif [ -z "${TELVOY_CONFIG:-}" ]; then
  TELVOY_CONFIG=$(bash scripts/local-stack.sh start)
  export TELVOY_CONFIG
  echo "local stack: $TELVOY_CONFIG (stop it with scripts/local-stack.sh stop)"
fi
exec ./build/default/src/main/telvoy "$@"
