#!/usr/bin/env bash
# Runs setup-debian.sh (given as $1) on a PATH of stand-ins and checks what it asked for and
# what it printed: no sudo; sudo that refuses the user; a sudoer with a password, in a
# terminal and without one; a sudoer whom sudo lets in without a password; root; a
# PipeWire desktop, where apt refuses pulseaudio but installs pulseaudio-utils. The
# stand-ins:
#   id -u         prints $FAKE_UID
#   dpkg-query    says installed for the packages in $FAKE_INSTALLED
#   apt-get       records its arguments; refuses an install naming one of $FAKE_REFUSED
#   sudo          as $FAKE_SUDO says: "nopasswd" lets in without asking; "password" asks
#                 for one at "sudo -v", which needs a terminal, and runs commands only once
#                 it was given; "denied" refuses. Records its own options; a command it
#                 runs records itself starting with "sudo".
# A case runs in a session of its own without a controlling terminal, or under script(1),
# on a terminal of its own.
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir "$bin"
for tool in bash grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
setsid="$(command -v setsid)"
pty="$(command -v script)"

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
given="$FAKE_LOG.password-given"
case "$1" in
  -n | -v)
    echo "sudo $*" >>"$FAKE_LOG"
    [ "$FAKE_SUDO" = nopasswd ] && exit 0
    if [ "$1" = -n ]; then
      [ -e "$given" ] && exit 0
      echo "sudo: a password is required" >&2
      exit 1
    fi
    { : </dev/tty; } 2>/dev/null || { echo "sudo: a terminal is required to read the password" >&2; exit 1; }
    [ "$FAKE_SUDO" = denied ] && { echo "Sorry, user tester may not run sudo on this machine." >&2; exit 1; }
    : >"$given"
    exit 0
    ;;
esac
if [ "$FAKE_SUDO" != nopasswd ] && [ ! -e "$given" ]; then
  echo "sudo: a terminal is required to read the password" >&2
  exit 1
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

# run_case NAME PATHDIR UID SUDO INSTALLED REFUSED [USE] [TERMINAL]: runs the script, with
# a terminal of its own when TERMINAL is "terminal", and leaves its output in $out, its exit
# status in $status and the stand-ins' record in $asked.
run_case() {
  case="$1"
  rm -f "$work/log" "$work/log.password-given"
  : >"$work/log"
  local how=("$setsid" -w)
  local command=(bash "$script" "${7:-test}")
  if [ "${8:-}" = terminal ]; then
    how=("$pty" -qec "bash '$script' ${7:-test}; echo \"exit \$?\"" /dev/null)
    command=()
  fi
  out="$(env -i PATH="$2" FAKE_UID="$3" FAKE_SUDO="$4" FAKE_INSTALLED="$5" FAKE_REFUSED="$6" \
    FAKE_LOG="$work/log" "${how[@]}" "${command[@]}" 2>&1 </dev/null | tr -d '\r')"
  status=$?
  # script(1) gives the exit status of its own end; the command's is in its last line.
  if [ "${8:-}" = terminal ]; then
    status="$(sed -n 's/^exit //p' <<<"$out" | tail -n 1)"
    out="$(sed '/^exit [0-9]*$/d' <<<"$out")"
  fi
  asked="$(cat "$work/log")"
}
expect_status() { [ "$status" = "$1" ] || fail "exit status $status, not $1; output: $out"; }
expect_asked() { [ "$asked" = "$1" ] || fail "asked for:"$'\n'"$asked"$'\n'"instead of:"$'\n'"$1"; }
expect_said() { grep -q -- "$1" <<<"$out" || fail "does not say \"$1\": $out"; }
printed_command() { grep '^    ' <<<"$out" | sed 's/^    //'; }

# A PipeWire desktop missing cmake, pulseaudio and pulseaudio-utils: apt refuses pulseaudio
# there, and installs pulseaudio-utils with the rest.
pipewire_desktop="$(without cmake pulseaudio pulseaudio-utils)"
expected_command="apt-get update -qq && $(install_of cmake pulseaudio-utils); $(install_of pulseaudio)"

# Those who may not install print the one root command, and ask sudo no more than it
# answers without a terminal.
while IFS=: read -r name path sudo terminal asked_of_sudo said; do
  run_case "$name" "$path" 1000 "$sudo" "$pipewire_desktop" "pulseaudio" test "$terminal"
  expect_status 1
  [ "$(printed_command)" = "$expected_command" ] || fail "printed:"$'\n'"$out"
  printf -v asked_of_sudo '%b' "$asked_of_sudo"
  expect_asked "$asked_of_sudo"
  expect_said "$said"
done <<CASES
no sudo:$nosudo::::there is no sudo here
sudo refused, no terminal:$bin:denied::sudo -n true:no terminal to ask
sudo refused, in a terminal:$bin:denied:terminal:sudo -n true\nsudo -v:sudo refused
password sudoer, no terminal:$bin:password::sudo -n true:no terminal to ask
CASES

# run.sh and test.sh print the same command: the one that installs what both need.
for use in run test; do
  run_case "no sudo, from $use" "$nosudo" 1000 "" "$(without cmake sox pulseaudio)" "" "$use"
  expect_status 1
  [ "$(printed_command)" = "apt-get update -qq && $(install_of cmake sox); $(install_of pulseaudio)" ] ||
    fail "printed:"$'\n'"$out"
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

# Those who may install do, on the PipeWire desktop: pulseaudio's refusal is reported,
# pulseaudio-utils and the rest go in. A passwordless sudoer is never asked (no "sudo -v"),
# also without a terminal; a sudoer with a password is asked once, in the terminal.
while IFS=: read -r name uid sudo terminal asked_first prefix; do
  run_case "$name" "$bin" "$uid" "$sudo" "$pipewire_desktop" "pulseaudio" test "$terminal"
  expect_status 0
  printf -v asked_first '%b' "$asked_first"
  expect_asked "${asked_first}${prefix}apt-get update -qq -o DPkg::Lock::Timeout=600
${prefix}$(install_of cmake pulseaudio-utils)
${prefix}$(install_of pulseaudio)"
  expect_said "^Not installed: pulseaudio "
done <<CASES
passwordless sudoer, no terminal:1000:nopasswd::sudo -n true\n:sudo 
passwordless sudoer, in a terminal:1000:nopasswd:terminal:sudo -n true\n:sudo 
password sudoer, in a terminal:1000:password:terminal:sudo -n true\nsudo -v\n:sudo 
root:0:denied:::
CASES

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
