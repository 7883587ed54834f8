#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing for one use of the checkout:
#     setup-debian.sh run     build and run the program
#     setup-debian.sh test    the above, and build and run the tests
#     setup-debian.sh all     the above, and the benchmarks and fuzz targets (the default)
#     setup-debian.sh package what test installs, and what builds and checks the Debian
#                             package
# Installing needs root, or sudo: a user whom sudo lets in without a password installs
# without being asked, one with a password is asked once where there is a terminal to ask
# in. Otherwise it prints the one command to run as root, which installs what both run
# and test need, so that run.sh and test.sh print the same. Nothing is ever removed or
# replaced: apt refuses an install that would remove a package instead of going ahead.
set -euo pipefail
use="${1:-all}"

# lld: the builds link with it where it is installed.
run_packages=(
  cmake ninja-build g++ pkg-config lld
  qt6-base-dev qt6-wayland libsdl2-dev libsndfile1-dev libx11-dev libpulse-dev libsoxr-dev
  fonts-ipafont-gothic xdg-utils qt6-translations-l10n
)
# fonts-vlgothic: the font tests' stand-in for a machine without the IPA fonts; a private
# session bus, the desktop files' validators and the icon cache's maker, a headless Wayland
# compositor, the desktop's player controls, a sound file converter, a system call tracer,
# the manual page's formatter and the accessibility bus for the tests; pulseaudio-utils:
# pactl and pacat, which both test sound servers are driven and recorded with, and which
# a PipeWire desktop takes too.
test_packages=(libgtest-dev xvfb openbox xdotool x11-utils fonts-ipafont-mincho fonts-vlgothic
  dbus-daemon dbus-bin desktop-file-utils appstream gtk-update-icon-cache weston playerctl sox strace groff-base
  pulseaudio-utils at-spi2-core)
dev_packages=(libbenchmark-dev clang)
# The package's build runs its tests, so the test packages go in too.
package_packages=(dpkg-dev debhelper lintian)
# The tests' private sound servers, one install each: on a PipeWire desktop apt refuses
# pulseaudio (it would remove pipewire-audio), which must not keep PipeWire's from going
# in. The tests whose server is missing skip.
pulse_packages=(pulseaudio)
pipewire_packages=(pipewire pipewire-pulse wireplumber)

packages_for() {
  case "$1" in
    run) echo "${run_packages[*]}" ;;
    test) echo "${run_packages[*]} ${test_packages[*]}" ;;
    all) echo "${run_packages[*]} ${test_packages[*]} ${dev_packages[*]}" ;;
    package) echo "${run_packages[*]} ${test_packages[*]} ${package_packages[*]}" ;;
  esac
}
case "$use" in
  run | test | all | package) ;;
  *) echo "usage: $0 [run|test|all|package]" >&2; exit 2 ;;
esac

missing_of() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# What this use lacks: the packages, and the sound servers (not needed to run).
missing_for() {
  local packages
  read -ra packages <<<"$(packages_for "$1")"
  mapfile -t missing < <(missing_of "${packages[@]}")
  pulse_missing=()
  pipewire_missing=()
  if [ "$1" != run ]; then
    mapfile -t pulse_missing < <(missing_of "${pulse_packages[@]}")
    mapfile -t pipewire_missing < <(missing_of "${pipewire_packages[@]}")
  fi
  [ ${#missing[@]} -ne 0 ] || [ ${#pulse_missing[@]} -ne 0 ] || [ ${#pipewire_missing[@]} -ne 0 ]
}

missing_for "$use" || exit 0

install=(apt-get install -y -qq --no-install-recommends --no-remove -o DPkg::Lock::Timeout=600)

# What root runs: the sound servers after ";", so that a refusal of one leaves the rest.
root_command() {
  local command="apt-get update -qq"
  [ ${#missing[@]} -eq 0 ] || command+=" && ${install[*]} ${missing[*]}"
  [ ${#pulse_missing[@]} -eq 0 ] || command+="; ${install[*]} ${pulse_missing[*]}"
  [ ${#pipewire_missing[@]} -eq 0 ] || command+="; ${install[*]} ${pipewire_missing[*]}"
  echo "$command"
}

# Exits after the one command that installs what run.sh and test.sh both need (and the
# rest for "all"), whichever of them asked; $1 says why this user cannot install.
print_root_command() {
  [ "$use" != run ] || missing_for test || true
  {
    echo "$1"
    echo "Installing the missing packages needs root. As root (su -), run:"
    echo "    $(root_command)"
    if [ ${#pulse_missing[@]} -ne 0 ] || [ ${#pipewire_missing[@]} -ne 0 ]; then
      echo "The tests' sound servers are installs of their own: where apt refuses one (pulseaudio on a PipeWire desktop), the rest still goes in and the tests that need it skip."
    fi
  } >&2
  exit 1
}

# Whether sudo could ask for a password here: it reads it from the controlling terminal.
have_terminal() {
  { : </dev/tty; } 2>/dev/null
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || print_root_command "setup-debian.sh: not root, and there is no sudo here."
  # "sudo -v" would ask a passwordless sudoer for a password unless every rule of theirs
  # says NOPASSWD; "sudo -n true" asks no one.
  if ! sudo -n true 2>/dev/null; then
    have_terminal ||
      print_root_command "setup-debian.sh: sudo wants a password (or refuses this user), and there is no terminal to ask for it in."
    asked=("${missing[@]}" "${pulse_missing[@]}" "${pipewire_missing[@]}")
    echo "setup-debian.sh: sudo asks for your password once, to install: ${asked[*]}"
    sudo -v || print_root_command "setup-debian.sh: sudo refused."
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
