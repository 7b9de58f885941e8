#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; does nothing when all are present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-translations-l10n libgl-dev
  libsdl2-mixer-dev libmpg123-dev libfluidsynth-dev timgm6mb-soundfont
  zlib1g-dev libjpeg-dev libpng-dev
  fonts-wqy-microhei
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils xdotool imagemagick libxcb1-dev libx11-dev libxtst-dev openbox icewm
  lame
  libdeflate-dev pigz clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q -o DPkg::Lock::Timeout=600
  apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
