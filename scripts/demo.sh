#!/usr/bin/env bash
# Installs content/demo into build/demo-install and boots it with the player.
# Extra arguments go to kvlhost (e.g. --fast, --frames N, --platform android).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BUILD_DIR:-build}/bin
INSTALL=${BUILD_DIR:-build}/demo-install
rm -rf "$INSTALL"
# The content is laid out for the persona the player presents (--platform P).
PLATFORM=(); args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --platform ] && [ $((i + 1)) -lt ${#args[@]} ] && PLATFORM=(--platform "${args[i + 1]}")
done
"$BIN/kvl-content" install content/demo "$INSTALL" "${PLATFORM[@]}" --first-run

SERVER_PID=
if [ -x "$BIN/kvl-gameserver" ]; then
  PORT_FILE=$(mktemp)
  "$BIN/kvl-gameserver" --port 0 --mode demo --max-seconds 60 >"$PORT_FILE" &
  SERVER_PID=$!
  trap '[ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; rm -f "$PORT_FILE"' EXIT
  for _ in $(seq 50); do grep -q '^listening' "$PORT_FILE" && break; sleep 0.1; done
  export KVL_DEMO_SERVER_PORT=$(awk '/^listening/{print $2; exit}' "$PORT_FILE")
  echo "test game server on port ${KVL_DEMO_SERVER_PORT:-?}"
fi
"$BIN/kvlhost" --install "$INSTALL" "$@"
