#!/usr/bin/env bash
# The benchmarks: builds Vorn in Release (build-release/) with the benchmark programs and
# measures the built program itself, under a private Xvfb with openbox and with its sound
# through SDL2's disk driver. Prints one table; each figure is the median of RUNS runs
# (5 by default) with their min and max. Takes about five minutes.
#     ./scripts/bench.sh [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"

"$top/scripts/setup-debian.sh"

build="$top/build-release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BENCH=ON -DVORN_TESTS=OFF >/dev/null
if ! log="$(cmake --build "$build" --target Vorn bench_suite bench_pulse_playback 2>&1)"; then
  echo "$log"
  exit 1
fi

VORN_BUILD_DIR="$build" "$build/bench/suite/bench_suite" "$runs"

# The sound output on a private PulseAudio null sink: the native output, then SDL2's
# pulseaudio driver beside it (each keeps every core busy for its dropout run).
for output in pulse sdl; do
  "$build/bench/audio/bench_pulse_playback" "$output" 60 2>/dev/null | grep -v '^W:' || true
done
