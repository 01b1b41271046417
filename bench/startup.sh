#!/usr/bin/env bash
# Start-up: the player's whole run to its first game-scene frame (kvlhost --fast --until-scene
# Game) against a bare `luajit -e ''`, 20 interleaved runs of each: minimum, median, their
# ratios and where the player's time goes (bench/startup.py).  Two cases:
#   - the host: a content whose scripts only go to the game scene (goal 8);
#   - the sample game (no goal: its boot scripts fetch a notice over HTTPS and load a bundle);
#     scripts/demo.sh prepares it outside the timed part (install, game server, notice endpoint).
# Build first (scripts/build.sh); BUILD_DIR (default build).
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

# The host alone: the boot, both states and their bindings, the scenes, quit.
src=$BUILD_DIR/startup-host-src install=$BUILD_DIR/startup-host-install
rm -rf "$src" "$install"
mkdir -p "$src/LuaScript/BeforeGame"
echo "function dumpstack(e) return tostring(e) end  -- the game scene's first frame ends the run" > "$src/LuaScript/start.lua"
echo "local n = 0
function Update() n = n + 1 if n == 1 then engine.SceneManagement.SceneManager.LoadSceneAsync(2) end end" \
  > "$src/LuaScript/BeforeGame/PreGamePanel.lua"
"$BUILD_DIR/bin/kvl-content" install "$src" "$install" >/dev/null
STARTUP_CASE="the host (scripts that only reach the game scene)" \
  python3 bench/startup.py --install "$install" --fast --until-scene Game --frames 1000000
echo

STARTUP_CASE="the sample game" STARTUP_GOAL="" DEMO_DIR=$BUILD_DIR/startup-install DEMO_PLAYER="python3 bench/startup.py" \
  ./scripts/demo.sh --fast --until-scene Game --frames 1000000 | grep -v '^\(test game server\|notice endpoint\) on '
