#!/usr/bin/env bash
# The caller's side of call set-up, the call engine beside a JsSIP page in
# Chromium calling the same answerer: dial -> INVITE at Kamailio and 200
# relayed -> first audio at the caller's output, with no STUN server, a silent
# STUN server and relay-only TURN (coturn).
#   bench/voip/dial.sh [ROUNDS]     (default 7; build dir: TELVOY_BUILD_DIR;
#   BENCH_CASES=ab runs only those cases; TELVOY_BENCH_TRACE=1 adds the
#   logs and each call's stamps, see bench/webrtc/trace_first_audio.sh)
BENCH_TARGET=voip_dial_time exec "$(dirname "$0")/run.sh" "${1:-7}"
