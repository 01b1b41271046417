#!/usr/bin/env bash
# Builds and runs every benchmark (Release), printing Google Benchmark's tables and counters.
# Extra arguments go to each benchmark (e.g. --benchmark_filter=Path).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
BUILD_DIR=${BUILD_DIR:-build} ./scripts/build.sh
for b in "${BUILD_DIR:-build}"/bin/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
