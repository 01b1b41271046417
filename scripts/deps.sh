#!/usr/bin/env bash
# Installs the Debian packages the build needs, once; does nothing when all are present.
set -euo pipefail
# The -dev packages also bring the static archives the programs link (cmake/Dependencies.cmake);
# luajit is the start-up benchmark's baseline; lld links faster when present.
PKGS=(pkg-config cmake g++ make libluajit-5.1-dev lua-lpeg lua-socket lua-lpeg-dev lua-socket-dev
      libarchive-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev liblz4-dev libacl1-dev libxml2-dev
      nettle-dev libcurl4-openssl-dev libssl-dev libicu-dev nlohmann-json3-dev
      libasio-dev libgtest-dev libgmock-dev libbenchmark-dev zip unzip clang
      bzip2 openssl python3 luajit lld)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
