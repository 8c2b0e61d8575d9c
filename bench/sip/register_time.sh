#!/usr/bin/env bash
# Time from start to registered (digest challenge included) against the test
# Kamailio, for our agent over ws and wss and for JsSIP in Chromium over ws,
# in a network namespace with loopback only.
# Usage: bench/sip/register_time.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/default}
runs=${2:-20}
if [ -z "${TELVOY_IN_NETNS:-}" ]; then
  cmake --build "$build" --target sip_register_time >/dev/null
  exec unshare -n env TELVOY_IN_NETNS=1 "$0" "$build" "$runs"
fi
ip link set lo up
ctl="$root/tests/peers/kamailio/kamailio.sh"
dir=$(mktemp -d /tmp/telvoy-kamailio.XXXXXX)
trap '"$ctl" stop "$dir"; rm -rf "$dir"' EXIT
"$ctl" start "$dir"
QT_QPA_PLATFORM=offscreen "$build/bench/sip/sip_register_time" ws://127.0.0.1:5071 1001 secret1001 "$runs"
QT_QPA_PLATFORM=offscreen "$build/bench/sip/sip_register_time" wss://127.0.0.1:5072 1002 secret1002 "$runs" "$dir/ca.pem"
if [ -f "$root/tests/peers/jssip/build/jssip.js" ]; then
  MEASURE_REGISTER="$runs" node "$root/tests/peers/jssip/driver.mjs" ws://127.0.0.1:5071 1003 secret1003 </dev/null
else
  echo "JsSIP: not set up (scripts/setup.d/sip.sh)"
fi
