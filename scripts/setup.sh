#!/usr/bin/env bash
# Installs what the build, the tests and the demo need from Debian's packages, when missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libqscintilla2-qt6-dev libgtest-dev
          libgmock-dev libbenchmark-dev fonts-liberation libgl1-mesa-dev xvfb xauth)
[ "${TOLM_DEMO:-0}" = 1 ] && packages+=(qt6-qpa-plugins)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
