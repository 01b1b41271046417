#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.  --asan builds with AddressSanitizer into build-asan/.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
if [ "${1:-}" = "--asan" ]; then
  export BUILD_DIR=build-asan BUILD_TYPE=RelWithDebInfo
  ./scripts/build.sh -DKVL_ASAN=ON
elif [ -n "${CI:-}" ]; then
  ./scripts/build.sh -DKVL_WERROR=ON   # CI: warnings in the project's own code fail the build
else
  ./scripts/build.sh
fi
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 300
