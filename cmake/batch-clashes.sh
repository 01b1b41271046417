#!/usr/bin/env bash
# Lists the source files named by compile errors, the candidates for
# KVL_BATCH_LIB_ALONE / KVL_BATCH_TEST_ALONE in cmake/BuildSpeed.cmake when a
# build fails only in batched builds ("redefinition of ..." between batch-mates).
#   cmake/batch-clashes.sh BUILD_DIR
# Add the files, reconfigure and run it again until it prints nothing: moving a
# file out of a batch shifts the files after it.
set -eu
build=${1:?usage: $0 BUILD_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)/
{ cmake --build "$build" -j4 -- -k 2>&1 || true; } |
  grep -E "^${src}(src|tests)/[^:]*\.cpp:[0-9]+:[0-9]+: error:" |
  sed -e "s|^${src}||" -e 's|:.*||' |
  sort -u
