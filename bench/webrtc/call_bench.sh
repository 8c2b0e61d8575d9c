#!/usr/bin/env bash
# One call of `seconds`, twice, in one run, on loopback only:
#   1. our media session against Chromium (the bench page),
#   2. Chromium against Chromium (the same page on both sides).
# Prints CPU seconds (over the call alone), peak RSS and the RSS at minute 1
# and at the last whole minute of the call of one side (our process; the
# offering browser's processes), and the time from applying the
# answer to the first non-silent decoded audio handed to the output on the
# offering side, over `trials` fresh calls each (the long call is the first).
# Both sides run their audio processing (echo cancellation, noise
# suppression, gain control): ours on by default, the browser's on its
# microphone, a fake capture of a steady tone.
# Usage: bench/webrtc/call_bench.sh [seconds=120] [trials=15] (after building
# the tree); `call_bench.sh 600` is the 10-minute call that shows whether a
# steady call's memory grows.
# Where the time to first audio goes, phase by phase: trace_first_audio.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-120}
trials=${2:-15}
build=${TELVOY_BUILD_DIR:-$root/build/default}
side="$build/bench/webrtc/webrtc_call_side"
[ -x "$side" ] || { echo "build first: $side is missing" >&2; exit 1; }
bash "$root/scripts/setup.d/webrtc.sh"
export TELVOY_SOURCE_DIR="$root" QT_QPA_PLATFORM=offscreen GST_DEBUG='*:1'
# The browser's microphone: a steady 880 Hz tone, as our side sends 440 Hz.
tmp=$(mktemp -d /tmp/telvoy-call-bench.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 48000 -c 1 -b 16 "$tmp/tone.wav" synth 30 sine 880 vol 0.3
export TELVOY_BENCH_TONE="$tmp/tone.wav"
iso="$root/tests/platform/webrtc/run_isolated.sh"
ours=$("$iso" "$side" "$seconds" "$trials" | tail -1)
theirs=$("$iso" node "$root/bench/webrtc/chrome_pair.js" "$seconds" "$trials" | tail -1)
node -e '
const a = JSON.parse(process.argv[1]), b = JSON.parse(process.argv[2]);
const q = (xs, p) => { const s = xs.filter((x) => x >= 0).sort((x, y) => x - y); const i = (s.length - 1) * p;
  return s.length ? s[Math.floor(i)] + (s[Math.ceil(i)] - s[Math.floor(i)]) * (i - Math.floor(i)) : NaN; };
const ms = (x) => Math.round(x);
const fa = (x) => `${ms(q(x, 0.5))} | ${ms(q(x, 0.25))}–${ms(q(x, 0.75))} | ${ms(q(x, 0))}–${ms(q(x, 1))}`;
console.log(`One side of a ${a.seconds} s call (Opus, loopback); first audio over ${a.firstAudioMs.length} calls each:\n`);
console.log("| side | CPU s | peak RSS MiB | first audio ms, median | middle half | range |");
console.log("|---|---|---|---|---|---|");
console.log(`| Telvoy media session | ${a.cpuSeconds.toFixed(2)} | ${a.peakRssMiB.toFixed(1)} | ${fa(a.firstAudioMs)} |`);
console.log(`| Chromium (all processes of one browser) | ${b.cpuSeconds.toFixed(2)} | ${b.peakRssMiB.toFixed(1)} | ${fa(b.firstAudioMs)} |`);
const grow = (x) => { const r = x.rssMiBByMinute || []; return r.length
  ? `${r[0].toFixed(1)} | ${r[r.length - 1].toFixed(1)} (minute ${r.length}) | ${(+(r[r.length - 1] - r[0]).toFixed(1)).toFixed(1)}`
  : "n/a (call under a minute) | | "; };
console.log(`\nMemory of the long call:\n`);
console.log("| side | RSS MiB at minute 1 | at the last minute | growth MiB |");
console.log("|---|---|---|---|");
console.log(`| Telvoy media session | ${grow(a)} |`);
console.log(`| Chromium (all processes of one browser, PSS) | ${grow(b)} |`);
const lost = (x) => x.filter((v) => v < 0).length;
if (lost(a.firstAudioMs) + lost(b.firstAudioMs)) console.log(`\ncalls without audio in 20 s: ours ${lost(a.firstAudioMs)}, Chromium ${lost(b.firstAudioMs)}`);
console.log(`\nCPU ratio ${(a.cpuSeconds / b.cpuSeconds).toFixed(2)}, memory ratio ${(a.peakRssMiB / b.peakRssMiB).toFixed(2)}, first-audio median ratio ${(q(a.firstAudioMs, 0.5) / q(b.firstAudioMs, 0.5)).toFixed(2)}`);
console.log(`raw: ours ${JSON.stringify(a.firstAudioMs.map(ms))}, Chromium ${JSON.stringify(b.firstAudioMs.map(ms))}`);
console.log(`RSS MiB by minute: ours ${JSON.stringify((a.rssMiBByMinute || []).map((v) => +v.toFixed(1)))}, Chromium ${JSON.stringify((b.rssMiBByMinute || []).map((v) => +v.toFixed(1)))}`);
' "$ours" "$theirs"
