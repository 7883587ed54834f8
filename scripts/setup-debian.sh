#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for one use of the checkout:
#     setup-debian.sh run     build and run the program
#     setup-debian.sh test    the above, and build and run the tests
#     setup-debian.sh all     the above, and the benchmarks and fuzz targets (the default)
# Installing needs root, or sudo for a user allowed to use it; otherwise it prints the one
# command to run as root. Nothing is ever removed or replaced: apt refuses an install that
# would remove a package instead of going ahead.
set -euo pipefail
use="${1:-all}"

# lld: the builds link with it where it is installed.
run_packages=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-wayland libsdl2-dev libsndfile1-dev libx11-dev libpulse-dev libsoxr-dev
  fonts-ipafont-gothic xdg-utils qt6-translations-l10n
)
# fonts-vlgothic: the font tests' stand-in for a machine without the IPA fonts; a private
# session bus, the desktop files' validators, a headless Wayland compositor, the desktop's
# player controls, a sound file converter and a system call tracer for the tests.
test_packages=(libgtest-dev xvfb openbox xdotool x11-utils fonts-ipafont-mincho fonts-vlgothic
  dbus-daemon dbus-bin desktop-file-utils appstream weston playerctl sox strace at-spi2-core)
dev_packages=(libbenchmark-dev clang)
# The tests' private sound servers, one install each: on a PipeWire desktop apt refuses
# pulseaudio (it would remove pipewire-audio), which must not keep PipeWire's from going
# in. The tests whose server is missing skip.
pulse_packages=(pulseaudio pulseaudio-utils)
pipewire_packages=(pipewire pipewire-pulse wireplumber)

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
pulse_missing=()
pipewire_missing=()
if [ "$use" != run ]; then
  mapfile -t pulse_missing < <(missing_of "${pulse_packages[@]}")
  mapfile -t pipewire_missing < <(missing_of "${pipewire_packages[@]}")
fi
[ ${#missing[@]} -eq 0 ] && [ ${#pulse_missing[@]} -eq 0 ] && [ ${#pipewire_missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -qq --no-install-recommends --no-remove -o DPkg::Lock::Timeout=600)

# What root runs: the sound servers after ";", so that a refusal of one leaves the rest.
root_command() {
  local command="apt-get update -qq"
  [ ${#missing[@]} -eq 0 ] || command+=" && ${install[*]} ${missing[*]}"
  [ ${#pulse_missing[@]} -eq 0 ] || command+="; ${install[*]} ${pulse_missing[*]}"
  [ ${#pipewire_missing[@]} -eq 0 ] || command+="; ${install[*]} ${pipewire_missing[*]}"
  echo "$command"
}

print_root_command() {
  {
    echo "Installing the missing packages needs root. As root (su -), run:"
    echo "    $(root_command)"
    if [ ${#pulse_missing[@]} -ne 0 ] || [ ${#pipewire_missing[@]} -ne 0 ]; then
      echo "The tests' sound servers are installs of their own: where apt refuses one (pulseaudio on a PipeWire desktop), the rest still goes in and the tests that need it skip."
    fi
  } >&2
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    print_root_command
    exit 1
  fi
  # Asks for the password once; fails for a user that may not use sudo.
  if ! sudo -v; then
    print_root_command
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
install_sound_server() {
  [ $# -ne 0 ] || return 0
  echo "Installing: $*"
  "${sudo[@]}" "${install[@]}" "$@" ||
    echo "Not installed: $* (apt would have to remove this machine's sound server for it); the tests that need it skip"
}
install_sound_server "${pulse_missing[@]}"
install_sound_server "${pipewire_missing[@]}"
