#!/usr/bin/env bash
# Test peer of the media tests: playwright-core from npm (no browser
# download; Debian's chromium is used). Fast when already in place.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
peer="$root/tests/peers/webrtc"
[ -f "$peer/node_modules/playwright-core/package.json" ] && exit 0
if ! command -v npm >/dev/null 2>&1; then
  if command -v apt-get >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >/dev/null || true
  fi
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "setup webrtc: npm missing, the Chromium interop tests will skip" >&2
  exit 0
fi
cd "$peer"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
if [ -f package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
else
  npm install --no-audit --no-fund --loglevel=error
fi
