#!/usr/bin/env bash
# Installs what is missing, builds, and boots the sample content against a local test game server.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh
exec ./scripts/demo.sh "$@"
