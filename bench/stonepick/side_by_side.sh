#!/usr/bin/env bash
# Times stonepick against the baseline search side by side: PAIRS alternating runs of each
# (after a warm-up run of both), then the median of each, their ratio, the time per evaluated
# board, and the peak resident memory of one run of each.
# Usage: bench/stonepick/side_by_side.sh [BUILD_DIR] [PAIRS]   (defaults: build-b, 15)
set -euo pipefail

build=${1:-build-b}
pairs=${2:-15}
baseline="$build/bench/stonepick/stonepick_baseline"
stonepick="$build/stonepick/stonepick"
boards=468228  # boards valued at the horizon of the search

milliseconds() {  # the wall time of one run of "$@", in milliseconds
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000))e-3
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

[[ "$("$baseline")" == "(2,2)" && "$("$stonepick")" == "(2,2)" ]] || { echo "a program does not print (2,2)" >&2; exit 1; }

baseline_times=()
stonepick_times=()
for ((i = 0; i < pairs; i++)); do
  baseline_times+=("$(milliseconds "$baseline")")
  stonepick_times+=("$(milliseconds "$stonepick")")
done
baseline_median=$(printf '%s\n' "${baseline_times[@]}" | median)
stonepick_median=$(printf '%s\n' "${stonepick_times[@]}" | median)

peak_rss() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ { print $2 }'; }

awk -v b="$baseline_median" -v s="$stonepick_median" -v n="$pairs" -v boards="$boards" 'BEGIN {
  printf "pairs %d, medians: baseline %.1f ms, stonepick %.1f ms\n", n, b, s
  printf "stonepick / baseline: %.2f\n", s / b
  printf "per evaluated board: baseline %.0f ns, stonepick %.0f ns\n", b * 1e6 / boards, s * 1e6 / boards
}'
echo "peak RSS: baseline $(peak_rss "$baseline") kB, stonepick $(peak_rss "$stonepick") kB"
