#!/usr/bin/env bash
# Runs the backend-client benchmark (repetitions interleaved) and prints the
# client's overhead: bare round trips/s divided by ApiClient.rpc round trips/s.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$root/build/default/bench/api/api_client_bench"
[ -x "$exe" ] || { echo "build first: cmake --build --preset default --target api_client_bench"; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$exe" --benchmark_repetitions="${REPS:-5}" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_format=json "$@" >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
med = {r["run_name"]: r["round_trips_per_s"] for r in runs if r.get("aggregate_name") == "median"}
bare = med["BM_BareQnamPost/min_time:2.000/real_time"]
for name, rate in med.items():
    print(f"{name.split('/')[0]:28s} {rate:10.0f} round trips/s   overhead x{bare / rate:.3f}")
PY
