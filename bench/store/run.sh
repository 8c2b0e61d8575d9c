#!/bin/sh
# Runs the store benchmark and prints encrypted/plain ratios (target: within 3x).
# Usage: bench/store/run.sh [benchmark flags]   (build dir: $TELVOY_BUILD_DIR, default build/default)
# Figures are medians of five repetitions.
set -eu
build="${TELVOY_BUILD_DIR:-build/default}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$build/bench/store/store_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@"
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
for op in ("Get", "Set"):
    for arg, what in (("0", "small entry"), ("1", "settings document")):
        plain, enc = runs[f"BM_Plain{op}/{arg}"], runs[f"BM_Encrypted{op}/{arg}"]
        verdict = "ok" if enc <= 3 * plain else "ABOVE 3x"
        print(f"{op.lower():3} {what:18} plain {plain:9.0f} ns  encrypted {enc:9.0f} ns  ratio {enc / plain:4.2f}  {verdict}")
PY
