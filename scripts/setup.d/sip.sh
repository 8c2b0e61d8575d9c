#!/usr/bin/env bash
# The JsSIP peer of the SIP tests: npm packages and the browser bundle of
# JsSIP (Chromium itself comes from Debian). Fast when already done.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
peer="$root/tests/peers/jssip"
command -v npm >/dev/null && command -v node >/dev/null || { echo "setup.d/sip: Node.js or npm missing, JsSIP peer skipped"; exit 0; }
cd "$peer"
if [ ! -f node_modules/.telvoy-stamp ] || [ package.json -nt node_modules/.telvoy-stamp ]; then
  # Without the packages the JsSIP test skips itself; the rest still runs.
  npm install --no-audit --no-fund --loglevel=error || { echo "setup.d/sip: npm install failed, JsSIP peer skipped"; exit 0; }
  touch node_modules/.telvoy-stamp
fi
if [ ! -f build/jssip.js ] || [ node_modules/.telvoy-stamp -nt build/jssip.js ]; then
  npm run -s bundle || { echo "setup.d/sip: JsSIP bundle failed, JsSIP peer skipped"; rm -f build/jssip.js; exit 0; }
fi
