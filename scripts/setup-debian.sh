#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for one use of the checkout:
#     setup-debian.sh run     build and run the program
#     setup-debian.sh test    the above, and build and run the tests
#     setup-debian.sh all     the above, and the benchmarks and fuzz targets (the default)
# Installing needs root or sudo. Nothing is ever removed or replaced: apt refuses an
# install that would remove a package instead of going ahead.
set -euo pipefail
use="${1:-all}"

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-wayland libsdl2-dev libsndfile1-dev libx11-dev libpulse-dev libsoxr-dev
  fonts-ipafont-gothic xdg-utils qt6-translations-l10n
)
# fonts-vlgothic: the font tests' stand-in for a machine without the IPA fonts; a private
# session bus, the desktop files' validators and a headless Wayland compositor for the
# desktop tests.
test_packages=(libgtest-dev xvfb openbox xdotool x11-utils fonts-ipafont-mincho fonts-vlgothic
  dbus-daemon dbus-bin desktop-file-utils appstream weston)
dev_packages=(libbenchmark-dev clang)
# The tests' private sound server. It conflicts with a PipeWire desktop's pipewire-audio;
# there apt refuses it, and the tests that need it skip.
sound_server_packages=(pulseaudio pulseaudio-utils)

case "$use" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${run_packages[@]}" "${test_packages[@]}") ;;
  all) wanted=("${run_packages[@]}" "${test_packages[@]}" "${dev_packages[@]}") ;;
  *) echo "usage: $0 [run|test|all]" >&2; exit 2 ;;
esac

missing_of() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

mapfile -t missing < <(missing_of "${wanted[@]}")
sound_missing=()
[ "$use" = run ] || mapfile -t sound_missing < <(missing_of "${sound_server_packages[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#sound_missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends --no-remove -o DPkg::Lock::Timeout=600)
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    all_missing=("${missing[@]}" "${sound_missing[@]}")
    echo "Installing packages needs root or sudo; as root, run: apt-get update && ${install[*]} ${all_missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq -o DPkg::Lock::Timeout=600
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" "${install[@]}" "${missing[@]}"
fi
if [ ${#sound_missing[@]} -ne 0 ]; then
  echo "Installing: ${sound_missing[*]}"
  "${sudo[@]}" "${install[@]}" "${sound_missing[@]}" ||
    echo "Not installed: ${sound_missing[*]} (apt would have to remove this machine's sound server for it); the tests that need a private PulseAudio skip"
fi
