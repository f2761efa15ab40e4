#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-private-dev libqt6sql6-ibase qt6-translations-l10n
  firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  zlib1g-dev libminizip-dev libjpeg-dev libcurl4-openssl-dev pxlib-dev libshp-dev libsodium-dev
  libgtest-dev librapidcheck-dev libxlsxwriter-dev poppler-utils python3-pyftpdlib xvfb xauth xdotool openbox imagemagick libx11-dev libxi-dev libxtst-dev libxcb1-dev fonts-dejavu-core fonts-liberation
  dbus-daemon at-spi2-core python3-pyatspi
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
