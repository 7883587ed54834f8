#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in build-fuzz/ and runs each for SECONDS (60 by default) on a copy of its seed corpus;
# fails when a target finds a crash. Further arguments go to every target, e.g.
#     ./scripts/fuzz.sh 3600 -fork=8
# for a long run on eight processes. A crashing input is kept in build-fuzz/artifacts/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true

"$top/scripts/setup-debian.sh"

build="$top/build-fuzz"
targets=(settings mci)

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_TESTS=OFF >/dev/null
start=$SECONDS
cmake --build "$build" --target "${targets[@]/%/_fuzz}"
echo "fuzz.sh: built in $((SECONDS - start)) s"

export ASAN_OPTIONS="abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$build/artifacts"
work="$(mktemp -d /tmp/vorn-fuzz-run-XXXXXX)"
trap 'rm -rf "$work"' EXIT

failed=()
for name in "${targets[@]}"; do
  corpus="$work/$name"
  cp -r "$top/fuzz/$name/corpus" "$corpus"
  echo "== $name: ${seconds} s"
  # The run's own working files (and a fork run's logs) stay in the scratch folder, also
  # those of a target that crashed before it could remove them.
  status=0
  (cd "$work" && TMPDIR="$work" "$build/fuzz/$name/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$@" "$corpus") >"$work/$name.log" 2>&1 || status=$?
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
