#!/usr/bin/env bash
# Makes the built-in call sounds from synthesized tones (SoX) and encodes the
# MP3 files with LAME. Run from anywhere; writes next to this script.
# Every sound here is generated; nothing is taken from elsewhere.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rate=44100

# tone <out> <seconds> <freq>[ <freq2>]: a sine (or two mixed) with soft edges
tone() {
  local out=$1 len=$2 f1=$3 f2=${4:-}
  if [ -n "$f2" ]; then
    sox -n -r $rate -c 1 -b 16 "$tmp/a.wav" synth "$len" sine "$f1" vol 0.5
    sox -n -r $rate -c 1 -b 16 "$tmp/b.wav" synth "$len" sine "$f2" vol 0.5
    sox -m "$tmp/a.wav" "$tmp/b.wav" "$out" fade t 0.01 "$len" 0.01
  else
    sox -n -r $rate -c 1 -b 16 "$out" synth "$len" sine "$f1" fade t 0.01 "$len" 0.02
  fi
}
gap() { sox -n -r $rate -c 1 -b 16 "$1" trim 0 "$2"; }

# Ringtone: a rising three-note chime played twice, then a pause (loops).
tone "$tmp/n1.wav" 0.18 659; tone "$tmp/n2.wav" 0.18 784; tone "$tmp/n3.wav" 0.36 1047
gap "$tmp/g1.wav" 0.06; gap "$tmp/g2.wav" 0.3; gap "$tmp/g3.wav" 1.4
sox "$tmp/n1.wav" "$tmp/g1.wav" "$tmp/n2.wav" "$tmp/g1.wav" "$tmp/n3.wav" "$tmp/g2.wav" \
    "$tmp/n1.wav" "$tmp/g1.wav" "$tmp/n2.wav" "$tmp/g1.wav" "$tmp/n3.wav" "$tmp/g3.wav" "$tmp/ring.wav" gain -3
lame --quiet -m m -b 64 "$tmp/ring.wav" ringtone.mp3

# Ringback: 440+480 Hz, 2 s on, 4 s off (one cycle; the player loops it).
tone "$tmp/rb.wav" 2 440 480; gap "$tmp/rbg.wav" 4
sox "$tmp/rb.wav" "$tmp/rbg.wav" "$tmp/ringing.wav" gain -6
lame --quiet -m m -b 48 "$tmp/ringing.wav" ringing.mp3

# Busy: 480+620 Hz, 0.5 s on, 0.5 s off, four times.
tone "$tmp/bz.wav" 0.5 480 620; gap "$tmp/bzg.wav" 0.5
sox "$tmp/bz.wav" "$tmp/bzg.wav" "$tmp/bz.wav" "$tmp/bzg.wav" "$tmp/bz.wav" "$tmp/bzg.wav" \
    "$tmp/bz.wav" "$tmp/bzg.wav" busy.wav gain -6

# Beeps: call start (one high beep), call end (two falling), auto answer (two quick high).
tone "$tmp/s.wav" 0.15 880; sox "$tmp/s.wav" beep-start.wav gain -6
tone "$tmp/e1.wav" 0.12 660; tone "$tmp/e2.wav" 0.16 440; gap "$tmp/eg.wav" 0.05
sox "$tmp/e1.wav" "$tmp/eg.wav" "$tmp/e2.wav" beep-end.wav gain -6
tone "$tmp/a1.wav" 0.08 1200; gap "$tmp/ag.wav" 0.06
sox "$tmp/a1.wav" "$tmp/ag.wav" "$tmp/a1.wav" beep-auto-start.wav gain -6
