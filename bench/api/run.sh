#!/usr/bin/env bash
# Runs the backend-client benchmark (repetitions interleaved) and prints the
# client's overhead: bare round trips/s divided by ApiClient.rpc round trips/s;
# then, for an answer near the size cap, its time and the longest stall of the
# event loop while it came and was decoded.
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
med = {r["run_name"].split("/")[0]: r for r in runs if r.get("aggregate_name") == "median"}
bare = med["BM_BareQnamPost"]
print(f"{'':28s} {'round trips/s':>14s} {'x bare (rate)':>14s} {'CPU us/trip':>12s} {'x bare (CPU)':>13s}")
for name, r in med.items():
    if "longest_stall_ms" in r:
        continue
    rate, cpu = r["round_trips_per_s"], r["cpu_time"] / 1000
    print(f"{name:28s} {rate:14.0f} {bare['round_trips_per_s'] / rate:14.3f} {cpu:12.1f} {cpu / (bare['cpu_time'] / 1000):13.3f}")
for name, r in med.items():
    if "longest_stall_ms" in r:
        print(f"{name}: {r['answer_MiB']:.1f} MiB answer in {r['real_time']:.0f} ms; "
              f"the event loop stood still for at most {r['longest_stall_ms']:.0f} ms")
PY
