#!/bin/sh
# CPU time of the idle reachability worker over 60 s (user+sys seconds).
# Usage: bench/netcheck/run_idle_cpu.sh [build dir] [--production]
set -eu
BUILD_DIR=${1:-build/default}
[ $# -gt 0 ] && shift
cmake --build "$BUILD_DIR" --target netcheck_idle_cpu >/dev/null
exec "$BUILD_DIR/bench/netcheck/netcheck_idle_cpu" --seconds "${SECONDS_TO_RUN:-60}" "$@"
