#!/usr/bin/env bash
# The replay of a corpus ($2, copied) by a target built with the replay driver ($1, the
# stand-in whose check trips on an input starting with "CRASH"): every input replayed and
# the run passed; a crashing input planted among them fails the run, named last; a corpus
# folder emptied or missing fails it too.
set -uo pipefail
runner="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$2" "$work/corpus"
inputs="$(find "$work/corpus" -maxdepth 1 -type f | wc -l)"

failures=0
fail() { echo "FAIL [$case]: $*"; failures=$((failures + 1)); }
replay() {
  case="$1"
  out="$("$runner" "$2" 2>&1)"
  status=$?
}

replay "the corpus as it is" "$work/corpus"
[ "$status" -eq 0 ] || fail "exit status $status: $out"
[ "$(tail -n 1 <<<"$out")" = "replayed $inputs inputs" ] || fail "not every input replayed: $(tail -n 2 <<<"$out")"

printf 'CRASH, planted' >"$work/corpus/planted-crash"
replay "a crashing input planted" "$work/corpus"
[ "$status" -ne 0 ] || fail "passed: $(tail -n 2 <<<"$out")"
[ "$(grep '^replaying ' <<<"$out" | tail -n 1)" = "replaying $work/corpus/planted-crash" ] ||
  fail "the crashing input is not the last one named: $(tail -n 3 <<<"$out")"
grep -q "the planted check tripped" <<<"$out" || fail "the check did not trip: $(tail -n 3 <<<"$out")"

mkdir "$work/empty"
replay "an empty corpus" "$work/empty"
[ "$status" -ne 0 ] || fail "passed with nothing replayed"
replay "no corpus" "$work/missing"
[ "$status" -ne 0 ] || fail "passed with nothing replayed"

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "replay: every corpus input replayed; a planted crash, an empty or a missing corpus fail"
