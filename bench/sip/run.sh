#!/usr/bin/env bash
# Parse + serialize of a 1.5 KB INVITE: ours and GNU oSIP in one run, with the ratio.
# Usage: bench/sip/run.sh [build dir]   (default build/default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/default}
cmake --build "$build" --target sip_bench >/dev/null
out=$(mktemp)
"$build/bench/sip/sip_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json
python3 - "$out" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
rate = {b["run_name"]: b["items_per_second"] for b in d["benchmarks"] if b.get("aggregate_name") == "median"}
ours = rate.get("BM_Telvoy_ParseSerialize"); osip = rate.get("BM_oSIP_ParseSerialize")
print(f"ours: {ours/1e3:.0f} k msg/s" if ours else "ours: n/a")
if osip:
    print(f"oSIP: {osip/1e3:.0f} k msg/s; ours / oSIP = {ours/osip:.2f}x")
PY
rm -f "$out"
