#!/usr/bin/env bash
# Installs what Vorn needs to build, run and test on Debian 12, where it is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-wayland libsdl2-dev libsndfile1-dev libx11-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libgtest-dev libbenchmark-dev clang
  xvfb openbox xdotool x11-utils
  pulseaudio pulseaudio-utils
  dbus-daemon dbus-bin desktop-file-utils appstream weston
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
