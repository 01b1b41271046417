#!/usr/bin/env bash
# Installs the Debian packages the build needs, once; does nothing when all are present.
set -euo pipefail
PKGS=(pkg-config cmake g++ make libluajit-5.1-dev lua-lpeg lua-socket libarchive-dev zlib1g-dev
      libbz2-dev nettle-dev libcurl4-openssl-dev libssl-dev libicu-dev nlohmann-json3-dev
      libasio-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev zip unzip clang
      bzip2 openssl python3 lld)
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
