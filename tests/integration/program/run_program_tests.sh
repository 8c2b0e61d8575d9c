#!/usr/bin/env bash
# Runs the whole-program tests in a network namespace of their own that has
# only loopback, over a private PulseAudio whose null sinks stand in for the
# sound card. Exit 77 (skipped) only where network namespaces are not allowed;
# a missing tool is a failure.
#   run_program_tests.sh BINARY [gtest args]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
bin=${1:?binary}; shift
source "$root/tests/support/loopback_netns.sh" "$0" "$bin" "$@"
for tool in Xvfb xdotool dbus-daemon kamailio kamcmd turnserver pulseaudio node /usr/bin/chromium stdbuf; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -f "$root/tests/peers/jssip/build/jssip.js" ] || { echo "JsSIP peer not set up (scripts/setup.d/sip.sh)"; exit 1; }
export JSSIP_DRIVER="$root/tests/peers/jssip/driver.mjs"
exec "$root/tests/services/audio/with_pulseaudio.sh" "$bin" "$@"
