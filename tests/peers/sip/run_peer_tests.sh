#!/usr/bin/env bash
# Runs a peer test binary against Kamailio inside a fresh network namespace
# that has only loopback. Exit 77 (skipped) when the peers are not installed
# or namespaces are not allowed here; under CI (CI set) that is a failure.
#   run_peer_tests.sh [--no-kamailio | --stock-kamailio] TEST_BINARY [gtest args]
# --stock-kamailio: Kamailio with the configuration it ships (see
# tests/peers/kamailio/kamailio.sh), not the one tuned for these tests.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ctl="$here/../kamailio/kamailio.sh"
kamailio=yes
if [ "${1:-}" = "--no-kamailio" ]; then kamailio=no; shift; fi
if [ "${1:-}" = "--stock-kamailio" ]; then export KAMAILIO_FLAVOR=stock; shift; fi
bin=${1:?test binary}; shift
missing() {
  echo "$1"
  if [ -n "${CI:-}" ]; then exit 1; fi
  exit 77
}
if [ $kamailio = yes ]; then
  command -v kamailio >/dev/null || missing "kamailio not installed: skipped"
fi
if [ -z "${TELVOY_IN_NETNS:-}" ]; then
  flag=(); [ $kamailio = no ] && flag=(--no-kamailio)
  [ "${KAMAILIO_FLAVOR:-}" = stock ] && flag=(--stock-kamailio)
  if unshare -n true 2>/dev/null; then
    exec unshare -n env TELVOY_IN_NETNS=1 "$0" "${flag[@]}" "$bin" "$@"
  elif unshare -rn true 2>/dev/null; then
    exec unshare -rn env TELVOY_IN_NETNS=1 "$0" "${flag[@]}" "$bin" "$@"
  fi
  missing "no network namespaces here: skipped"
fi
ip link set lo up
if [ $kamailio = no ]; then
  QT_QPA_PLATFORM=offscreen exec "$bin" "$@"
fi
dir=$(mktemp -d /tmp/telvoy-kamailio.XXXXXX)
trap '"$ctl" stop "$dir"; rm -rf "$dir"' EXIT
"$ctl" start "$dir" || exit 1
JSSIP_DRIVER="$here/../jssip/driver.mjs" SIPP_SCENARIO="${SIPP_SCENARIO:-$here/sipp_uas.xml}" SIPP_DIR="$here/sipp" \
  KAMAILIO_CTL="$ctl" KAMAILIO_DIR="$dir" QT_QPA_PLATFORM=offscreen "$bin" "$@"
rc=$?
if [ $rc -ne 0 ]; then tail -n 40 "$dir/kamailio.log"; fi
exit $rc
