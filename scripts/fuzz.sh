#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ and runs each for SECONDS (60 by default), all at once, starting from a
# copy of its corpus in the tree (fuzz/<target>/corpus: what earlier runs found, minimised);
# fails when a target finds a crash. Further arguments go to every target, e.g.
#     ./scripts/fuzz.sh 3600 -fork=8
# for a long run on eight processes each. A crashing input is kept in build-fuzz/artifacts/.
# With --keep first, the inputs of the run that reach code the tree's corpus does not are
# merged into it (libFuzzer's -merge=1), to be committed: the test suite replays every one.
#     ./scripts/fuzz.sh --keep 900 -fork=4
# With --build-only it builds the targets and stops (CI builds them beside other work).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
keep=0
build_only=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
elif [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
seconds="${1:-60}"
shift || true

"$top/scripts/setup-debian.sh"

build="$top/build-fuzz"
targets=(settings mci)

# The tree as CMakePresets.json describes it (preset "fuzz").
(cd "$top" && cmake --preset fuzz >/dev/null)
start=$SECONDS
(cd "$top" && cmake --build --preset fuzz --target "${targets[@]/%/_fuzz}")
echo "fuzz.sh: built in $((SECONDS - start)) s"
[ "$build_only" -eq 0 ] || exit 0

export ASAN_OPTIONS="abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$build/artifacts"
work="$(mktemp -d /tmp/vorn-fuzz-run-XXXXXX)"
trap 'rm -rf "$work"' EXIT

# The targets run side by side, each in a scratch folder of its own: one process each, so
# that on two cores each has one to itself.
pids=()
for name in "${targets[@]}"; do
  mkdir -p "$work/$name/run"
  cp -r "$top/fuzz/$name/corpus" "$work/$name/corpus"
  echo "== $name: ${seconds} s"
  # The run's own working files (and a fork run's logs) stay in the scratch folder, also
  # those of a target that crashed before it could remove them.
  (cd "$work/$name/run" && TMPDIR="$work/$name/run" exec "$build/fuzz/$name/${name}_fuzz" -max_total_time="$seconds" \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" "$@" "$work/$name/corpus") >"$work/$name.log" 2>&1 &
  pids+=($!)
done

failed=()
for i in "${!targets[@]}"; do
  name="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  echo "== $name:"
  grep -E '^(stat::|Done [0-9]+ runs|#[0-9]+: cov: .* exec/s)' "$work/$name.log" | tail -8 || true
  if [ "$status" -ne 0 ]; then
    echo "== $name: FAILED (exit $status); the end of its log:"
    tail -40 "$work/$name.log"
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: crashes in ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "fuzz: no crash"
if [ "$keep" -eq 1 ]; then
  for name in "${targets[@]}"; do
    before="$(find "$top/fuzz/$name/corpus" -type f | wc -l)"
    (cd "$work/$name/run" && TMPDIR="$work/$name/run" exec "$build/fuzz/$name/${name}_fuzz" -merge=1 \
      "$top/fuzz/$name/corpus" "$work/$name/corpus") >"$work/$name.merge.log" 2>&1 ||
      { echo "== $name: the merge failed:"; tail -20 "$work/$name.merge.log"; exit 1; }
    echo "== $name: corpus $before -> $(find "$top/fuzz/$name/corpus" -type f | wc -l) inputs"
  done
fi
