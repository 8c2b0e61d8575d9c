#!/usr/bin/env bash
# Runs a call-engine peer binary (test or bench) in a network namespace of its
# own that has only loopback, with Kamailio, coturn and a private PulseAudio
# whose null sinks stand in for the sound card. Exit 77 (skipped) only where
# network namespaces are not allowed; a missing peer is a failure.
#   run_voip_peers.sh BINARY [args]
# Environment for the binary: KAMAILIO_DIR, KAMAILIO_CTL, JSSIP_DRIVER,
# TURN_SECRET (coturn's shared secret on 127.0.0.1:3478), TELVOY_SOURCE_DIR.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
bin=${1:?binary}; shift
source "$root/tests/support/loopback_netns.sh" "$0" "$bin" "$@"
for tool in kamailio turnserver pulseaudio node /usr/bin/chromium; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh)"; exit 1; }
done
[ -f "$root/tests/peers/jssip/build/jssip.js" ] || { echo "JsSIP peer not set up (scripts/setup.d/sip.sh)"; exit 1; }
ctl="$root/tests/peers/kamailio/kamailio.sh"
dir=$(mktemp -d /tmp/telvoy-voip-peers.XXXXXX)
coturn_pid=""
cleanup() {
  [ -n "$coturn_pid" ] && kill "$coturn_pid" 2>/dev/null
  "$ctl" stop "$dir"
  rm -rf "$dir"
}
trap cleanup EXIT
"$ctl" start "$dir" || exit 1
export TURN_SECRET=telvoy-peers-turn-secret
# Relays on loopback for loopback peers: both are allowed here only.
turnserver -n --listening-ip=127.0.0.1 --relay-ip=127.0.0.1 --listening-port=3478 --min-port=49160 \
  --max-port=49400 --no-tls --no-dtls --no-cli --use-auth-secret --static-auth-secret="$TURN_SECRET" \
  --realm=telvoy.test --allow-loopback-peers --log-file="$dir/coturn.log" --simple-log \
  --pidfile="$dir/coturn.pid" >/dev/null 2>&1 &
coturn_pid=$!
for _ in $(seq 100); do
  grep -q "Total General servers\|listener opened on : 127.0.0.1:3478" "$dir/coturn.log" 2>/dev/null && break
  sleep 0.05
done
export KAMAILIO_DIR="$dir" KAMAILIO_CTL="$ctl" JSSIP_DRIVER="$root/tests/peers/jssip/driver.mjs"
export TELVOY_SOURCE_DIR="$root" TELVOY_ASSETS_DIR="$root/assets" QT_QPA_PLATFORM=offscreen
"$root/tests/services/audio/with_pulseaudio.sh" "$bin" "$@"
rc=$?
if [ $rc -ne 0 ]; then
  echo "--- kamailio.log (tail)"; tail -n 30 "$dir/kamailio.log"
  echo "--- coturn.log (tail)"; tail -n 20 "$dir/coturn.log"
fi
exit $rc
