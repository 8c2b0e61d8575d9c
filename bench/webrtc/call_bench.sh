#!/usr/bin/env bash
# One minute of a call, twice, in one run, on loopback only:
#   1. our media session against Chromium (the test page),
#   2. Chromium against Chromium (the same page on both sides).
# Prints CPU seconds and peak RSS of one side (our process; the offering
# browser's processes) and the time from answer to first decoded audio.
# Usage: bench/webrtc/call_bench.sh [seconds] (after building the tree).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-60}
build=${TELVOY_BUILD_DIR:-$root/build/default}
side="$build/bench/webrtc/webrtc_call_side"
[ -x "$side" ] || { echo "build first: $side is missing" >&2; exit 1; }
bash "$root/scripts/setup.d/webrtc.sh"
export TELVOY_SOURCE_DIR="$root" QT_QPA_PLATFORM=offscreen GST_DEBUG='*:1'
iso="$root/tests/platform/webrtc/run_isolated.sh"
ours=$("$iso" "$side" "$seconds" | tail -1)
theirs=$("$iso" node "$root/bench/webrtc/chrome_pair.js" "$seconds" | tail -1)
node -e '
const a = JSON.parse(process.argv[1]), b = JSON.parse(process.argv[2]);
const row = (n, x) => console.log(`| ${n} | ${x.cpuSeconds.toFixed(2)} | ${x.peakRssMiB.toFixed(1)} | ${Math.round(x.firstAudioMs)} |`);
console.log(`One side of a ${a.seconds} s call (Opus, loopback):\n`);
console.log("| side | CPU s | peak RSS MiB | answer to first audio ms |");
console.log("|---|---|---|---|");
row("Telvoy media session", a); row("Chromium (all processes of one browser)", b);
console.log(`\nCPU ratio ${(a.cpuSeconds / b.cpuSeconds).toFixed(2)}, memory ratio ${(a.peakRssMiB / b.peakRssMiB).toFixed(2)}`);
' "$ours" "$theirs"
