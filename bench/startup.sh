#!/usr/bin/env bash
# Start-up: the player's whole run to its first game-scene frame (kvlhost --fast --until-scene
# Game on the sample content) against a bare `luajit -e ''`, 20 interleaved runs of each:
# minimum, median, their ratios (goal 8) and where the player's time goes (bench/startup.py).
# scripts/demo.sh prepares the run outside the timed part: the content install, the test game
# server and the notice endpoint.  Build first (scripts/build.sh); BUILD_DIR (default build).
#   bench/startup.sh [--runs N] [--table FILE]   (FILE: ratio rows for bench/run.sh's summary)
set -euo pipefail
cd "$(dirname "$0")/.."
export BUILD_DIR=${BUILD_DIR:-build}
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) export STARTUP_RUNS=$2; shift 2 ;;
    --table) export STARTUP_TABLE=$(realpath "$2"); shift 2 ;;
    *) echo "usage: bench/startup.sh [--runs N] [--table FILE]" >&2; exit 2 ;;
  esac
done
export STARTUP_PLAYER=$BUILD_DIR/bin/kvlhost
DEMO_DIR=$BUILD_DIR/startup-install DEMO_PLAYER="python3 bench/startup.py" \
  ./scripts/demo.sh --fast --until-scene Game --frames 1000000 | grep -v '^\(test game server\|notice endpoint\) on '
