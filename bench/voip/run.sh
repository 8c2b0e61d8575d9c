#!/usr/bin/env bash
# Time from an INVITE relayed to the answering side to its 180, and from the
# answer to its 200, for the call engine and for a JsSIP page in Chromium
# answering the same caller in the same run. Kamailio time-stamps both ends.
#   bench/voip/run.sh [ROUNDS]     (default 15; build dir: TELVOY_BUILD_DIR)
# BENCH_TARGET names another bench of this folder run the same way (dial.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${TELVOY_BUILD_DIR:-$root/build/default}"
target="${BENCH_TARGET:-voip_answer_time}"
cmake --build "$build" --target "$target" >/dev/null
export KAMAILIO_DEFINES=WITH_BENCH BENCH_ROUNDS="${1:-15}"
exec "$root/tests/peers/voip/run_voip_peers.sh" "$build/bench/voip/$target" --gtest_brief=1
