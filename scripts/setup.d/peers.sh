#!/usr/bin/env bash
# The real-peer tests of the call engine need the JsSIP page (set up by
# sip.sh, which runs after this): make sure npm is there first. Fast when it is.
set -euo pipefail
command -v npm >/dev/null 2>&1 && exit 0
if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null || true
fi
command -v npm >/dev/null 2>&1 || echo "setup peers: npm missing, the call-engine peer tests will fail" >&2
exit 0
