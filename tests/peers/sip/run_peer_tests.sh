#!/usr/bin/env bash
# Runs a peer test binary against Kamailio inside a fresh network namespace
# that has only loopback. Exit 77 (skipped) when the peers are not installed
# or namespaces are not allowed here.
#   run_peer_tests.sh [--no-kamailio] TEST_BINARY [gtest args]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ctl="$here/../kamailio/kamailio.sh"
kamailio=yes
if [ "${1:-}" = "--no-kamailio" ]; then kamailio=no; shift; fi
bin=${1:?test binary}; shift
if [ $kamailio = yes ]; then
  command -v kamailio >/dev/null || { echo "kamailio not installed: skipped"; exit 77; }
fi
if [ -z "${TELVOY_IN_NETNS:-}" ]; then
  unshare -n true 2>/dev/null || { echo "no network namespaces here: skipped"; exit 77; }
  flag=(); [ $kamailio = no ] && flag=(--no-kamailio)
  exec unshare -n env TELVOY_IN_NETNS=1 "$0" "${flag[@]}" "$bin" "$@"
fi
ip link set lo up
if [ $kamailio = no ]; then
  QT_QPA_PLATFORM=offscreen exec "$bin" "$@"
fi
dir=$(mktemp -d /tmp/telvoy-kamailio.XXXXXX)
trap '"$ctl" stop "$dir"; rm -rf "$dir"' EXIT
"$ctl" start "$dir" || exit 1
JSSIP_DRIVER="$here/../jssip/driver.mjs" SIPP_SCENARIO="${SIPP_SCENARIO:-$here/sipp_uas.xml}" KAMAILIO_CTL="$ctl" KAMAILIO_DIR="$dir" QT_QPA_PLATFORM=offscreen "$bin" "$@"
rc=$?
if [ $rc -ne 0 ]; then tail -n 40 "$dir/kamailio.log"; fi
exit $rc
