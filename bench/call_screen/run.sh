#!/usr/bin/env bash
# An INVITE relayed by Kamailio -> the first frame of telvoy's call screen,
# beside the same caller's INVITE to a JsSIP page in Chromium -> the first
# paint of its incoming-call notice, N calls to each in one run (run.py says
# how). Medians, middle half and range in wall-clock ms.
#   bench/call_screen/run.sh [CALLS]     (default 10; build dir: TELVOY_BUILD_DIR)
# Needs root or user namespaces (a network namespace with only loopback),
# kamailio, coturn, pulseaudio, chromium and node.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${TELVOY_BUILD_DIR:-$root/build/default}"
# The program, the fake platform and the two plugins the bench loads into
# it (the signed-in start and the frame watcher); nothing else is built.
cmake --build "$build" --target telvoy telvoy-fake-platform main_page_probe call_screen_probe >/dev/null
cd "$root"
exec python3 "$root/bench/call_screen/run.py" --build "$build" --calls "${1:-10}"
