#!/usr/bin/env bash
# Installs the Debian packages needed to build, test and run RAVELTA.
set -euo pipefail
pkgs=(
  build-essential cmake pkg-config ninja-build ccache
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n qt6-qpa-plugins
  qt6-charts-dev
  libqt6opengl6-dev
  libgl-dev libxkbcommon-dev
  libsqlite3-dev libsodium-dev libcurl4-openssl-dev libglpk-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-crosextra-carlito fonts-dejavu-core poppler-utils xvfb xauth
  openbox xdotool x11-utils python3
  python3-aiosmtpd openssl
  help2man desktop-file-utils dpkg-dev file
  postgresql libqt6sql6-psql libpq-dev
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
