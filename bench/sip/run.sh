#!/usr/bin/env bash
# Parse + serialize of a 1.5 KB INVITE: ours and GNU oSIP in one run, with the
# ratios. Ours is counted with the header parsing that oSIP does in its parse
# and our agent does after it (see sip_bench.cpp); the split alone is shown
# for reference only. Fails when a row could not run (oSIP missing included).
# Usage: bench/sip/run.sh [build dir]   (default build/default)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/default}
cmake --build "$build" --target sip_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bench/sip/sip_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
failed = sorted({b["run_name"] for b in d["benchmarks"] if b.get("error_occurred")})
rate = {b["run_name"]: b["items_per_second"] for b in d["benchmarks"]
        if b.get("aggregate_name") == "median" and not b.get("error_occurred")}
rows = [("BM_Telvoy_AsTheAgentReads", "ours, with the header values the agent reads"),
        ("BM_Telvoy_EveryKnownHeader", "ours, with every header oSIP gives fields"),
        ("BM_Telvoy_SplitOnly", "ours, headers split only (not like for like)"),
        ("BM_oSIP_ParseSerialize", "oSIP, osip_message_parse + osip_message_to_str")]
missing = [name for name, _ in rows if name not in rate]
if failed or missing:
    print("sip bench: could not run " + ", ".join(failed + missing), file=sys.stderr)
    sys.exit(1)
osip = rate["BM_oSIP_ParseSerialize"]
print("Parse + serialize of a 1.5 KB INVITE, median of 5 repetitions:\n")
print("| | k messages/s | against oSIP |")
print("|---|---|---|")
for name, label in rows:
    print(f"| {label} | {rate[name] / 1e3:.0f} | {rate[name] / osip:.2f}x |")
PY
