#!/usr/bin/env bash
# Where the caller's time from the 200 to first audio goes, through the SIP
# agent: runs the call engine's calls of bench/voip/dial.sh (case a, no STUN
# server, unless BENCH_CASES says otherwise) with a packet capture of
# loopback in the peers' namespace and the logs (TELVOY_BENCH_TRACE=1;
# NICE_DEBUG=libnice G_MESSAGES_DEBUG=libnice add the ICE agent's), then
# prints each call's phases as bench/webrtc/trace_first_audio.sh does, in ms
# from Kamailio relaying the 200.
# Needs tcpdump and tshark. Usage: bench/voip/trace_dial.sh [rounds] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=${1:-3}
out=${2:-$(mktemp -d /tmp/telvoy-dial-trace-XXXXXX)}
build="${TELVOY_BUILD_DIR:-$root/build/default}"
for tool in tcpdump tshark; do
  command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install tcpdump tshark" >&2; exit 1; }
done
mkdir -p "$out"
cmake --build "$build" --target voip_dial_time >/dev/null
export KAMAILIO_DEFINES=WITH_BENCH BENCH_ROUNDS="$rounds" BENCH_CASES="${BENCH_CASES:-a}" TELVOY_BENCH_TRACE=1 \
  GST_DEBUG="${GST_DEBUG:-*:1}"
# Inside the namespace: capture, run, stop the capture.
"$root/tests/peers/voip/run_voip_peers.sh" sh -c \
  'tcpdump -i lo -U -s 2000 -w "$0" udp 2>/dev/null & t=$!; sleep 1; "$@"; s=$?; sleep 0.5; kill $t; wait $t; exit $s' \
  "$out/dial.pcap" "$build/bench/voip/voip_dial_time" --gtest_brief=1 >"$out/dial.log" 2>&1
python3 "$root/bench/webrtc/first_audio_phases.py" "$out/dial.pcap" "$out/dial.log"
echo "capture and log in $out"
