#!/usr/bin/env bash
# Installs content/demo with its asset bundles, starts the test game server and a local HTTPS
# notice endpoint, and boots the player; its exit status is the player's.
# Extra arguments go to kvlhost (e.g. --fast, --frames N, --platform android).
# BUILD_DIR (default build) holds the tools; DEMO_DIR (default $BUILD_DIR/demo-install) is the
# install folder.  The notice endpoint's certificate is made for this run only and trusted
# only by this run's player (KVL_CA_FILE); it is removed at exit.
# DEMO_PLAYER, when set, is a command run in place of the player with the player's arguments
# and environment (the start-up benchmark times repeated runs this way).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${BUILD_DIR:-build}/bin
INSTALL=${DEMO_DIR:-${BUILD_DIR:-build}/demo-install}
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT

# The install folder is made afresh; refuse to wipe a folder that is not one.
if [ -n "$(ls -A "$INSTALL" 2>/dev/null)" ] && [ ! -e "$INSTALL/kvlhost_Data" ] && [ ! -e "$INSTALL/kvlhost.apk" ] &&
  [ ! -d "$INSTALL/Assets" ]; then
  echo "demo.sh: $INSTALL is not an install folder; not replacing it" >&2
  exit 2
fi
rm -rf "$INSTALL"
# The content is laid out for the persona the player presents (--platform P).
PERSONA=desktop; args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [ "${args[i]}" = --platform ] && [ $((i + 1)) -lt ${#args[@]} ] && PERSONA=${args[i + 1]}
done
"$BIN/kvl-content" install content/demo "$INSTALL" --platform "$PERSONA" --first-run
# The sample's asset bundles go with the packaged content, where each persona's engine
# finds its streaming assets (inside the package on Android).
case "$PERSONA" in
  android)
    "$BIN/kvl-content" bundle content/demo/bundles "$WORK/package/assets" --platform Android >/dev/null
    APK=$(cd "$INSTALL" && pwd)/kvlhost.apk
    (cd "$WORK/package" && zip -q -r "$APK" assets) ;;
  iphone) "$BIN/kvl-content" bundle content/demo/bundles "$INSTALL/kvlhost_Data/Raw" --platform IOS >/dev/null ;;
  editor|editor-bundles) "$BIN/kvl-content" bundle content/demo/bundles "$INSTALL/Assets/StreamingAssets" >/dev/null ;;
  *) "$BIN/kvl-content" bundle content/demo/bundles "$INSTALL/kvlhost_Data/StreamingAssets" >/dev/null ;;
esac

# Waits for "listening <port>" in file $1 and prints the port.
port_of() {
  for _ in $(seq 100); do
    grep -q '^listening' "$1" && break
    sleep 0.1
  done
  awk '/^listening/{print $2; exit}' "$1"
}

"$BIN/kvl-gameserver" --port 0 --mode demo --max-seconds 60 >"$WORK/game.port" &
PIDS+=($!)
export KVL_DEMO_SERVER_PORT=$(port_of "$WORK/game.port")
echo "test game server on port ${KVL_DEMO_SERVER_PORT:-?}"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1" \
  -keyout "$WORK/notice-key.pem" -out "$WORK/notice-cert.pem" 2>/dev/null
python3 scripts/notice-server.py content/demo/server "$WORK/notice-cert.pem" "$WORK/notice-key.pem" \
  --max-seconds 60 >"$WORK/notice.port" &
PIDS+=($!)
NOTICE_PORT=$(port_of "$WORK/notice.port")
echo "notice endpoint on https://127.0.0.1:${NOTICE_PORT:-?}/"

status=0
KVL_NOTICE_ROOT="https://127.0.0.1:${NOTICE_PORT}/" KVL_CA_FILE="$WORK/notice-cert.pem" \
  ${DEMO_PLAYER:-"$BIN/kvlhost"} --install "$INSTALL" "$@" || status=$?
exit "$status"
