#!/usr/bin/env bash
# Installs the Debian packages that building and testing Glancerly need. Fast when
# everything is already there.
set -euo pipefail

packages=(
  # build
  cmake ninja-build pkg-config g++ clang qt6-base-dev zlib1g-dev libpng-dev
  libjpeg62-turbo-dev libtiff-dev libarchive-dev libsane-dev libcairo2-dev libopenjp2-7-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-format
  # tests and their peer tools
  xvfb xauth xdotool imagemagick netpbm libtiff-tools libjpeg-turbo-progs zip unzip gcab libvips-tools
  libarchive-tools sane-utils poppler-utils libwmf-bin gsfonts openbox fdupes jdupes
  libopenjp2-tools desktop-file-utils appstream xdg-utils libglib2.0-bin
  # runtime, optional: ACE archives are read through it
  unace
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
