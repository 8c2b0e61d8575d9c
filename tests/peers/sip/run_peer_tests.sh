#!/usr/bin/env bash
# Runs a peer test binary against Kamailio inside a fresh network namespace
# that has only loopback. Exit 77 (skipped) when the peers are not installed
# or namespaces are not allowed here.
#   run_peer_tests.sh TEST_BINARY [gtest args]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ctl="$here/../kamailio/kamailio.sh"
bin=${1:?test binary}; shift
command -v kamailio >/dev/null || { echo "kamailio not installed: skipped"; exit 77; }
if [ -z "${TELVOY_IN_NETNS:-}" ]; then
  unshare -n true 2>/dev/null || { echo "no network namespaces here: skipped"; exit 77; }
  exec unshare -n env TELVOY_IN_NETNS=1 "$0" "$bin" "$@"
fi
ip link set lo up
dir=$(mktemp -d /tmp/telvoy-kamailio.XXXXXX)
trap '"$ctl" stop "$dir"; rm -rf "$dir"' EXIT
"$ctl" start "$dir" || exit 1
JSSIP_DRIVER="$here/../jssip/driver.mjs" SIPP_SCENARIO="$here/sipp_uas.xml" KAMAILIO_CTL="$ctl" KAMAILIO_DIR="$dir" QT_QPA_PLATFORM=offscreen "$bin" "$@"
rc=$?
if [ $rc -ne 0 ]; then tail -n 40 "$dir/kamailio.log"; fi
exit $rc
