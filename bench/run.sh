#!/usr/bin/env bash
# Builds and runs every benchmark (Release), printing Google Benchmark's tables and counters,
# then the start-up benchmark (bench/startup.sh), then one table of every case with a goal
# against a baseline of the same run: the "vs_baseline" and "goal" counters of each
# benchmark's JSON output, and the start-up rows.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Path).
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build}
./scripts/deps.sh
./scripts/build.sh
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
for b in "$BUILD_DIR"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_out="$OUT/$(basename "$b").json" --benchmark_out_format=json "$@"
done
echo "== startup"
bench/startup.sh --table "$OUT/startup.jsonl"

python3 - "$OUT" <<'EOF'
import json, pathlib, sys

out = pathlib.Path(sys.argv[1])
rows, without_goal = [], []
for path in sorted(out.glob("*.json")):
    runs = json.loads(path.read_text()).get("benchmarks", [])
    # With repetitions, a case's median stands for it.
    aggregated = {r["run_name"] for r in runs if r.get("run_type") == "aggregate"}
    for r in runs:
        if r.get("run_type") == "aggregate" and r.get("aggregate_name") != "median":
            continue
        if r.get("run_type") != "aggregate" and r.get("run_name") in aggregated:
            continue
        if "vs_baseline" not in r:
            continue
        name = "%s %s" % (path.stem, r["name"])
        (rows if "goal" in r else without_goal).append((name, r["vs_baseline"], r.get("goal")))
startup = out / "startup.jsonl"
if startup.exists():
    for line in startup.read_text().splitlines():
        r = json.loads(line)
        (rows if "goal" in r else without_goal).append((r["name"], r["vs_baseline"], r.get("goal")))

width = max([len(n) for n, _, _ in rows + without_goal] + [4])
print("\n== against the same run's baseline (vs_baseline: ours / baseline, lower is better)")
print("%-*s  %11s  %6s" % (width, "case", "vs_baseline", "goal"))
for name, ratio, goal in rows:
    print("%-*s  %11.3f  %6.2f  %s" % (width, name, ratio, goal, "ok" if ratio <= goal else "OVER"))
if without_goal:
    print("without a goal yet:")
    for name, ratio, _ in without_goal:
        print("%-*s  %11.3f" % (width, name, ratio))
EOF
