#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, every library instrumented with the fuzzer's
# coverage, AddressSanitizer and UBSan) and runs them all at once for SECONDS each
# (default 60), each from its seed corpus in fuzz/corpus/<target>/.  New inputs and
# any crash go under build-fuzz/, never into the checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
./scripts/deps.sh
BUILD=${BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVL_FUZZ=ON \
  -DKVL_TESTS=OFF -DKVL_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null
status=0
pids=()
names=()
for src in fuzz/fuzz_*.cpp; do
  name=$(basename "$src" .cpp)
  work=$BUILD/fuzz-work/$name
  rm -rf "$work"; mkdir -p "$work/corpus" "$work/artifacts"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/corpus/"
  "$BUILD/bin/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1 &
  pids+=($!); names+=("$name")
done
for i in "${!pids[@]}"; do
  name=${names[$i]}; log=$BUILD/fuzz-work/$name/log
  if wait "${pids[$i]}"; then
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n1); runs=$(grep -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$')
    printf '%-24s ok      %s, %s runs\n' "$name" "$cov" "$runs"
  else
    status=1
    printf '%-24s FAILED (see %s)\n' "$name" "$log"
    grep -m3 -E 'ERROR|runtime error|deadly' "$log" || true
  fi
done
exit $status
