#!/usr/bin/env bash
# Runs a test in a window on a private X server of its own (a free display,
# chosen by the server itself). The server never resets (-noreset): by
# default it resets whenever its last client goes, and drops a client that
# connected meanwhile before answering it, so a program started just after
# another ended could not open the display.
set -uo pipefail
command -v Xvfb >/dev/null || { echo "missing Xvfb (scripts/install-deps.sh)"; exit 1; }
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r display <"$fifo"
[ -n "$display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
"$@"
