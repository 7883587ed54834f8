#!/usr/bin/env bash
# The benchmarks: builds Vorn in Release (build-release/) with every benchmark program and
# runs each, printing one table. The suite's rows come first: measured on the built program
# itself under a private Xvfb with openbox, its sound through SDL2's disk driver, each the
# median of RUNS runs (5 by default) with their min and max, beside its aim. Then one row
# for each figure of the other programs, in their own words: the banner's CPU in the
# running window (offscreen), the media-control layer's playback through SDL2's disk
# driver, and the sound output on a private PulseAudio null sink. Takes about ten minutes.
#     ./scripts/bench.sh [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-5}"

"$top/scripts/setup-debian.sh"

build="$top/build-release"
programs=(bench_suite bench_banner_tick bench_banner_idle_cpu bench_audio_playback bench_pulse_playback)
# The tree as CMakePresets.json describes it (preset "release").
if ! log="$(cd "$top" && cmake --preset release 2>&1 && cmake --build --preset release --target Vorn "${programs[@]}" 2>&1)"; then
  echo "$log"
  exit 1
fi

# A program's "figure: value" lines as rows of the suite's table, the value in the median
# column; "output: ..." names how the lines after it were measured, and an indented
# "thread NAME ..." line is a share of the figure above it.
rows() {
  awk -v how="$1" '
    function cell(text) { gsub(/\|/, "\\|", text); return text }
    function row(figure, value) { printf "| %s | %s | %s | | | | | |\n", cell(figure), cell(how), cell(value) }
    /^ +thread / { sub(/^ +thread +/, ""); name = $1; sub(/^[^ ]+ +/, ""); row(last ", thread " name, $0); next }
    /: / { figure = substr($0, 1, index($0, ": ") - 1); value = substr($0, index($0, ": ") + 2)
           if (figure == "output") { sub(/ .*/, "", how); how = how ": " value; next }
           last = figure; row(figure, value); next }
    NF { row($0, "not measured") }'
}

VORN_BUILD_DIR="$build" "$build/bench/suite/bench_suite" "$runs"

# Google Benchmark's CSV (name, iterations, real_time, cpu_time, time_unit, ...) as figures.
{ "$build/bench/banner/bench_banner_tick" --benchmark_format=csv 2>/dev/null || echo "exit status,$?"; } \
  | awk -F, '$1 == "exit status" { print $1 ": " $2 } NR > 1 && NF >= 5 { gsub(/"/, "", $1); printf "banner, %s: %.0f %s CPU a call (%s calls)\n", $1, $4, $5, $2 }' \
  | rows "bench_banner_tick: the running window, offscreen (Google Benchmark)"
{ "$build/bench/banner/bench_banner_idle_cpu" 2>/dev/null || echo "exit status: $?"; } | rows "bench_banner_idle_cpu: the running window, offscreen"
{ "$build/bench/audio/bench_audio_playback" 2>/dev/null || echo "exit status: $?"; } | rows "bench_audio_playback: the media-control layer, SDL2's disk driver"

# The sound output on a private PulseAudio null sink: the native output, then SDL2's
# pulseaudio driver beside it (each keeps every core busy for its dropout run).
for output in pulse sdl; do
  { "$build/bench/audio/bench_pulse_playback" "$output" 60 2>/dev/null || echo "exit status: $?"; } | { grep -v '^W:' || true; } \
    | rows "bench_pulse_playback $output"
done
