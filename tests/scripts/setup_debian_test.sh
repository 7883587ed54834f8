#!/usr/bin/env bash
# Runs setup-debian.sh (given as $1) on a PATH of stand-ins and checks what it asked for and
# what it printed: no sudo, sudo that refuses the user, sudo allowed, root; a PipeWire
# desktop, where apt refuses pulseaudio. The stand-ins:
#   id -u         prints $FAKE_UID
#   dpkg-query    says installed for the packages in $FAKE_INSTALLED
#   apt-get       records its arguments; refuses an install naming one of $FAKE_REFUSED
#   sudo          records -v, which fails when $FAKE_SUDO is "denied"; runs the rest, whose
#                 record then starts with "sudo"
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir "$bin"
for tool in bash grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done

cat >"$bin/id" <<'STUB'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
STUB
cat >"$bin/dpkg-query" <<'STUB'
#!/bin/bash
package="${!#}"
for p in $FAKE_INSTALLED; do
  [ "$p" = "$package" ] && { echo -n "install ok installed"; exit 0; }
done
echo "dpkg-query: no packages found matching $package" >&2
exit 1
STUB
cat >"$bin/apt-get" <<'STUB'
#!/bin/bash
echo "${FAKE_VIA_SUDO:+sudo }apt-get $*" >>"$FAKE_LOG"
if [ "$1" = install ]; then
  for p in "$@"; do
    for r in $FAKE_REFUSED; do
      [ "$p" = "$r" ] && { echo "E: Packages need to be removed but remove is disabled." >&2; exit 100; }
    done
  done
fi
exit 0
STUB
cat >"$bin/sudo" <<'STUB'
#!/bin/bash
if [ "$1" = -v ]; then
  echo "sudo $*" >>"$FAKE_LOG"
  [ "$FAKE_SUDO" = denied ] && { echo "Sorry, user tester may not run sudo on this machine." >&2; exit 1; }
  exit 0
fi
FAKE_VIA_SUDO=1 exec "$@"
STUB
chmod +x "$bin"/id "$bin"/dpkg-query "$bin"/apt-get "$bin"/sudo
nosudo="$work/nosudo"
mkdir "$nosudo"
for f in bash grep id dpkg-query apt-get; do ln -s "$bin/$f" "$nosudo/$f"; done

failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }

# Every package the script may ask for, as the script lists them.
all_packages="$(sed -n '/^run_packages=(/,/^)/p; /^test_packages=(/,/)$/p; /^dev_packages=/p; /^pulse_packages=/p; /^pipewire_packages=/p' "$script" |
  sed 's/^[a-z_]*=(//; s/)$//; s/)//' | tr -s ' \n' '\n\n' | grep -v '^$' | grep -v '^#' | tr '\n' ' ')"
without() {
  local out=" $all_packages "
  for p in "$@"; do out="${out// $p / }"; done
  echo "$out"
}
install_of() { echo "apt-get install -y -qq --no-install-recommends --no-remove -o DPkg::Lock::Timeout=600 $*"; }

# run_case NAME PATHDIR UID SUDO INSTALLED REFUSED [USE]: runs the script, leaves its output
# in $out, its exit status in $status and the stand-ins' record in $asked.
run_case() {
  case="$1"
  : >"$work/log"
  out="$(env -i PATH="$2" FAKE_UID="$3" FAKE_SUDO="$4" FAKE_INSTALLED="$5" FAKE_REFUSED="$6" \
    FAKE_LOG="$work/log" bash "$script" ${7:-test} 2>&1)"
  status=$?
  asked="$(cat "$work/log")"
}
expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, not $1; output: $out"; }
expect_asked() { [ "$asked" = "$1" ] || fail "asked for:"$'\n'"$asked"$'\n'"instead of:"$'\n'"$1"; }
printed_command() { grep '^    ' <<<"$out" | sed 's/^    //'; }

# A PipeWire desktop missing cmake and the PulseAudio packages.
pipewire_desktop="$(without cmake pulseaudio pulseaudio-utils)"
expected_command="apt-get update -qq && $(install_of cmake); $(install_of pulseaudio pulseaudio-utils)"

for how in "no sudo:$nosudo:" "sudo refused:$bin:denied"; do
  IFS=: read -r name path sudo <<<"$how"
  run_case "$name" "$path" 1000 "$sudo" "$pipewire_desktop" "pulseaudio"
  expect_status 1
  [ "$(printed_command)" = "$expected_command" ] || fail "printed:"$'\n'"$out"
  if [ "$name" = "no sudo" ]; then expect_asked ""; else expect_asked "sudo -v"; fi
done

# The printed command, run as root where apt refuses pulseaudio, still installs the rest:
# here both sound servers are missing and PipeWire's must go in after PulseAudio's refusal.
run_case "printed command" "$nosudo" 1000 "" "$(without cmake pulseaudio pipewire wireplumber)" "pulseaudio"
command="$(printed_command)"
: >"$work/log"
env -i PATH="$nosudo" FAKE_REFUSED="pulseaudio" FAKE_LOG="$work/log" bash -c "$command" >/dev/null 2>&1
asked="$(cat "$work/log")"
expect_asked "apt-get update -qq
$(install_of cmake)
$(install_of pulseaudio)
$(install_of pipewire wireplumber)"

# With sudo allowed, and as root: the refusal of pulseaudio is reported, the rest installed.
for how in "sudo allowed:1000:sudo " "root:0:"; do
  IFS=: read -r name uid prefix <<<"$how"
  run_case "$name" "$bin" "$uid" "" "$pipewire_desktop" "pulseaudio"
  expect_status 0
  first=""
  [ -z "$prefix" ] || first="sudo -v"$'\n'
  expect_asked "${first}${prefix}apt-get update -qq -o DPkg::Lock::Timeout=600
${prefix}$(install_of cmake)
${prefix}$(install_of pulseaudio pulseaudio-utils)"
  grep -q "^Not installed: pulseaudio pulseaudio-utils" <<<"$out" || fail "no word of the refusal: $out"
done

# Nothing missing: nothing is asked, also of a user without sudo.
run_case "nothing missing" "$nosudo" 1000 "" "$all_packages" ""
expect_status 0
expect_asked ""

# Building and running alone needs no sound server.
run_case "run only" "$nosudo" 1000 "" "$(without pulseaudio pipewire)" "" run
expect_status 0
expect_asked ""

run_case "unknown use" "$nosudo" 1000 "" "" "" bogus
expect_status 2

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "setup-debian.sh: every path asked for what it should"
