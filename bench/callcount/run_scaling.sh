#!/usr/bin/env bash
# Times nfib(40) by the plain-recursion baseline, by callcount and by the peers (oneTBB, OpenMP)
# for P = 1, 2, 4, 8 and all cores (callcount also at 4 x cores and at 1024), and checks
# callcount's targets. The machine's speed drifts, so the baseline, the machine's own ceiling
# (as many copies of the baseline at once as it has cores) and callcount are timed in rounds,
# each round running every one of them once; each cell is the median over the rounds, and each
# ratio the median of its values within a round. The slow peers are timed after them with
# hyperfine. Writes scaling.md and scaling.svg here; takes several minutes.
# Usage: run_scaling.sh [BUILD_DIR] (default build/release, a Release build with the benchmarks).
# RUNS (default 7) is the number of rounds; PEERS
# (default "tbb openmp") the peers to time, of those built.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
runs=${RUNS:-7}
cores=$(getconf _NPROCESSORS_ONLN)
callcount=$build/callcount/callcount
baseline=$build/bench/callcount/callcount_baseline
tbb=$build/bench/callcount/callcount_tbb_peer
openmp=$build/bench/callcount/callcount_openmp_peer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

counts=()
for p in 1 2 4 8 "$cores"; do
  [[ " ${counts[*]} " == *" $p "* ]] || counts+=("$p")
done
oversubscribed=$((4 * cores))
beyond=("$oversubscribed" 1024)  # callcount only

# nfib(n), which is also the number of calls it makes.
nfib() { python3 -c "a, b = 1, 1
for _ in range($1 - 1): a, b = b, a + b + 1
print(b if $1 > 0 else 1)"; }
calls40=$(nfib 40)

# median_seconds COMMAND [RUNS [WARMUPS]]: the median of hyperfine runs ($runs, one warm-up).
median_seconds() {
  hyperfine --style none --warmup "${3:-1}" --runs "${2:-$runs}" --export-json "$work/run.json" \
    "$1" >/dev/null
  jq '.results[0].median' "$work/run.json"
}

# seconds COMMAND...: the wall time of one run.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  python3 -c "print(($end - $start) / 1e9)"
}
# peer_seconds PROGRAM P: seconds for nfib(40), the median of 3 runs, or one run when estimated
# above 20 seconds (the peers are slow); when that would take more than a minute, the seconds for
# the largest n estimated to take 5 at most, scaled by the call counts. Prints "seconds n runs".
peer_seconds() {
  local program=$1 p=$2 n=40 probe estimate seconds peerRuns=3
  probe=$(seconds "$program" "$p" 30)
  estimate=$(python3 -c "print($probe * $calls40 / $(nfib 30))")
  if python3 -c "import sys; sys.exit(0 if $estimate > 60 else 1)"; then
    while python3 -c "import sys; sys.exit(0 if $estimate > 5 else 1)" && ((n > 30)); do
      n=$((n - 1))
      estimate=$(python3 -c "print($estimate / 1.618)")
    done
  fi
  if python3 -c "import sys; sys.exit(0 if $estimate > 20 else 1)"; then peerRuns=1; fi
  seconds=$(median_seconds "$program $p $n" "$peerRuns" 0)
  python3 -c "print($seconds * $calls40 / $(nfib "$n"), $n, $peerRuns)"
}

# median LIST: the median of a comma-separated list of numbers.
median() { python3 -c "import statistics as s; print(f'{s.median([$1]):.3f}')"; }
# round_ratio A B [FACTOR]: the median over the rounds of A * FACTOR / B, A and B lists of times.
round_ratio() {
  python3 -c "import statistics as s; print(f'{s.median(a * ${3:-1} / b for a, b in zip([$1], [$2])):.2f}')"
}
# ceiling_seconds: the wall time of as many copies of the baseline at once as there are cores.
ceiling_seconds() {
  local start end
  start=$(date +%s%N)
  for ((copy = 0; copy < cores; copy++)); do "$baseline" >/dev/null & done
  wait
  end=$(date +%s%N)
  python3 -c "print(($end - $start) / 1e9)"
}

declare -A cell times
for ((round = 1; round <= runs; round++)); do
  echo "round $round of $runs" >&2
  times[base]+="${times[base]:+,}$(seconds "$baseline")"
  times[ceiling]+="${times[ceiling]:+,}$(ceiling_seconds)"
  for p in "${counts[@]}" "${beyond[@]}"; do
    times[$p]+="${times[$p]:+,}$(seconds "$callcount" --rt-processors="$p")"
  done
done
base=$(median "${times[base]}")
for p in "${counts[@]}" "${beyond[@]}"; do cell[callcount,$p]=$(median "${times[$p]}"); done

peers=()
for peer in ${PEERS-tbb openmp}; do
  [[ $peer == tbb && -x $tbb ]] && peers+=(tbb)
  [[ $peer == openmp && -x $openmp ]] && peers+=(openmp)
done
for peer in "${peers[@]}"; do
  program=$tbb
  [[ $peer == openmp ]] && program=$openmp
  for p in "${counts[@]}"; do
    echo "$peer P=$p" >&2
    read -r seconds n peerRuns < <(peer_seconds "$program" "$p")
    cell[$peer,$p]=$seconds
    cell[$peer,$p,n]=$n
    cell[$peer,$p,runs]=$peerRuns
  done
done

peerName() { if [[ $1 == tbb ]]; then echo "oneTBB task_group"; else echo "OpenMP tasks"; fi; }
ratio() { python3 -c "print(f'{$1 / $2:.2f}')"; }
fmt() { python3 -c "print(f'{$1:.3f}')"; }
{
  echo "# callcount scaling: nfib(40), seconds"
  echo
  echo "Baseline and callcount: median of $runs rounds, each round running every one of them once."
  echo "Peers: hyperfine median of 3 runs (1 where marked)."
  echo
  echo "Machine: $cores processors online ($(uname -m)); $(date -u '+%Y-%m-%d %H:%M UTC')."
  echo
  header="| program |"
  rule="|---|"
  for p in "${counts[@]}"; do header+=" P=$p |"; rule+="---:|"; done
  for p in "${beyond[@]}"; do header+=" P=$p |"; rule+="---:|"; done
  echo "$header"
  echo "$rule"
  row="| baseline (plain recursion, 1 thread) | $(fmt "$base") |"
  for p in "${counts[@]:1}" "${beyond[@]}"; do row+=" |"; done
  echo "$row"
  row="| baseline / min(P, $cores) (ideal on this machine) |"
  for p in "${counts[@]}" "${beyond[@]}"; do row+=" $(python3 -c "print(f'{$base / min($p, $cores):.3f}')") |"; done
  echo "$row"
  row="| callcount |"
  for p in "${counts[@]}" "${beyond[@]}"; do row+=" $(fmt "${cell[callcount,$p]}") |"; done
  echo "$row"
  for peer in "${peers[@]}"; do
    row="| $(peerName "$peer") |"
    for p in "${counts[@]}"; do
      value=$(fmt "${cell[$peer,$p]}")
      n=${cell[$peer,$p,n]}
      [[ $n != 40 ]] && value+=" (n=$n, scaled)"
      [[ ${cell[$peer,$p,runs]} == 1 ]] && value+=" (1 run)"
      row+=" $value |"
    done
    for p in "${beyond[@]}"; do row+=" |"; done
    echo "$row"
  done
  echo
  echo "Scaled cells were timed at a smaller n and multiplied by nfib(40) / nfib(n), the ratio"
  echo "of the call counts, because nfib(40) would have taken more than a minute."
  echo
  echo "## Targets (medians over the same $runs rounds of each ratio within a round)"
  echo
  echo "| comparison | ratio | target |"
  echo "|---|---:|---|"
  echo "| callcount P=1 / baseline | $(round_ratio "${times[1]}" "${times[base]}") | <= 1.25 |"
  echo "| callcount P=$cores / (baseline / $cores) | $(round_ratio "${times[$cores]}" "${times[base]}" "$cores") | <= 1.35 |"
  echo "| the machine's ceiling: $cores baselines at once / one alone | $(round_ratio "${times[ceiling]}" "${times[base]}") | |"
  echo "| callcount P=$oversubscribed / callcount P=$cores | $(round_ratio "${times[$oversubscribed]}" "${times[$cores]}") | <= 1.15 |"
  echo "| callcount P=1024 / callcount P=$cores | $(round_ratio "${times[1024]}" "${times[$cores]}") | <= 2 |"
} >"$here/scaling.md"

# The chart: one line per row, time against processors, both axes logarithmic.
{
  printf '# P baseline ideal callcount'
  for peer in "${peers[@]}"; do printf ' %s' "$peer"; done
  echo
  for p in "${counts[@]}" "${beyond[@]}"; do
    printf '%s %s %s %s' "$p" "$base" "$(python3 -c "print($base / min($p, $cores))")" "${cell[callcount,$p]}"
    for peer in "${peers[@]}"; do printf ' %s' "${cell[$peer,$p]:-NaN}"; done
    echo
  done
} >"$work/scaling.dat"
{
  echo "set terminal svg size 760,480 dynamic background rgb 'white' noenhanced"
  echo "set output '$here/scaling.svg'"
  echo "set title 'nfib(40): seconds against processors'"
  echo "set xlabel 'processors (P)'"
  echo "set ylabel 'seconds (median)'"
  echo "set logscale xy 2"
  tics=""
  for p in "${counts[@]}" "${beyond[@]}"; do tics+="${tics:+, }\"$p\" $p"; done
  echo "set xtics ($tics)"
  echo "set key inside right top box opaque"
  echo "set grid"
  plot="plot '$work/scaling.dat' using 1:2 with lines dashtype 2 title 'baseline (1 thread)'"
  plot+=", '' using 1:3 with lines dashtype 3 title 'baseline / min(P, cores)'"
  plot+=", '' using 1:4 with linespoints title 'callcount'"
  column=5
  for peer in "${peers[@]}"; do
    plot+=", '' using 1:$column with linespoints title '$(peerName "$peer")'"
    column=$((column + 1))
  done
  echo "$plot"
} >"$work/scaling.gnuplot"
gnuplot "$work/scaling.gnuplot"
cat "$here/scaling.md"
