#!/usr/bin/env bash
# Builds the SIP parser fuzzer with clang (libFuzzer + ASan + UBSan) outside
# the main build and runs it for a bounded time on a copy of the seed corpus.
# Usage: tests/fuzz/run_fuzz.sh [seconds]   (default 60)
# Inside the build, ctest runs both fuzz targets for a bounded time (label
# "fuzz"), this one and the JSON readers' one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
secs=${1:-60}
out=${FUZZ_OUT:-$root/build/fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/src" "$here/sip_parser_fuzz.cpp" "$root/src/platform/sip/message.cpp" "$root/src/platform/sip/sdp.cpp" \
  -o "$out/sip_parser_fuzzer"
cp -n "$here"/corpus/sip/* "$out/corpus/" 2>/dev/null || true
cd "$out"
./sip_parser_fuzzer -max_total_time="$secs" -max_len=70000 -timeout=5 -rss_limit_mb=2048 \
  -print_final_stats=1 corpus "$here/corpus/sip" 2>&1 | tail -n 25
