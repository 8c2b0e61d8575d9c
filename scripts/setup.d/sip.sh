#!/usr/bin/env bash
# The JsSIP peer of the SIP tests: npm packages and the browser bundle of
# JsSIP (Chromium itself comes from Debian). Fast when already done.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
peer="$root/tests/peers/jssip"
command -v npm >/dev/null || { echo "setup.d/sip: npm missing, JsSIP peer skipped"; exit 0; }
cd "$peer"
if [ ! -f node_modules/.telvoy-stamp ] || [ package.json -nt node_modules/.telvoy-stamp ]; then
  npm install --no-audit --no-fund --loglevel=error
  touch node_modules/.telvoy-stamp
fi
if [ ! -f build/jssip.js ] || [ node_modules/.telvoy-stamp -nt build/jssip.js ]; then
  npm run -s bundle
fi
