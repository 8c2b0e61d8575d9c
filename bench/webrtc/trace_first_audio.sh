#!/usr/bin/env bash
# Where the time to first audio goes: runs `trials` short bench calls (ours
# against Chromium, then Chromium against Chromium) with a packet capture of
# the loopback interface inside the call's network namespace, and prints per
# call, in ms from handing the answer to the offerer: its first ICE check, the
# nominating check's answer, its first DTLS record, the last DTLS record
# before media, the far side's first and second RTP packets, and the first
# decoded sound.
# Needs tcpdump and tshark (Debian packages; bench-only, not installed by the
# test set-up). Usage: bench/webrtc/trace_first_audio.sh [trials] [out-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
trials=${1:-15}
out=${2:-$(mktemp -d /tmp/telvoy-first-audio-XXXXXX)}
build=${TELVOY_BUILD_DIR:-$root/build/default}
side="$build/bench/webrtc/webrtc_call_side"
for tool in tcpdump tshark; do
  command -v "$tool" >/dev/null || { echo "$tool missing: apt-get install tcpdump tshark" >&2; exit 1; }
done
[ -x "$side" ] || { echo "build first: $side is missing" >&2; exit 1; }
bash "$root/scripts/setup.d/webrtc.sh"
mkdir -p "$out"
export TELVOY_SOURCE_DIR="$root" QT_QPA_PLATFORM=offscreen GST_DEBUG="${GST_DEBUG:-*:1}" TELVOY_BENCH_TRACE=1
iso="$root/tests/platform/webrtc/run_isolated.sh"
# Inside the namespace: capture, run, stop the capture.
captured() {
  local pcap=$1; shift
  "$iso" sh -c 'tcpdump -i lo -U -s 2000 -w "$0" udp 2>/dev/null & t=$!; sleep 1; "$@"; s=$?; sleep 0.5; kill $t; wait $t; exit $s' "$pcap" "$@"
}
captured "$out/ours.pcap" "$side" 1 "$trials" >"$out/ours.log" 2>&1
captured "$out/chromium.pcap" node "$root/bench/webrtc/chrome_pair.js" 1 "$trials" >"$out/chromium.log" 2>&1
echo "Our media session (offerer) against Chromium:"
python3 "$root/bench/webrtc/first_audio_phases.py" "$out/ours.pcap" "$out/ours.log"
echo
echo "Chromium (offerer) against Chromium:"
python3 "$root/bench/webrtc/first_audio_phases.py" "$out/chromium.pcap" "$out/chromium.log"
echo
echo "captures and traces in $out"
