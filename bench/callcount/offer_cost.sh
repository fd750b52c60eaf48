#!/usr/bin/env bash
# Instructions per nfib call, by callgrind, for callcount's nfib on one processor and for the
# plain recursion in the same code shape (bench/callcount/same_shape_nfib.h): the difference of
# the instruction counts of two whole runs, nfib(SMALL) and nfib(LARGE), over the difference of
# their call counts, so that start-up cancels out. The gap is what offer and demand cost. Also
# the offering nfib with the smallest queue (--rt-offer-queue=1), where nearly every offer drops.
# Usage: offer_cost.sh [BUILD_DIR] (default build/release); SMALL and LARGE default to 20 and 25.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
program=$build/bench/callcount/callcount_offer_cost
small=${SMALL:-20}
large=${LARGE:-25}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions MODE N QUEUE: the instruction count of the whole run.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$program" "$@" \
    >/dev/null 2>"$work/log"
  awk '/^summary:/ { print $2 }' "$work/out"
}

declare -A perCall
for run in offering:4096 plain:4096 offering:1; do
  mode=${run%:*} queue=${run#*:}
  # nfib(n) is also the number of calls that compute it.
  calls=$(($("$program" "$mode" "$large" "$queue") - $("$program" "$mode" "$small" "$queue")))
  ir=$(($(instructions "$mode" "$large" "$queue") - $(instructions "$mode" "$small" "$queue")))
  perCall[$run]=$(python3 -c "print(f'{$ir / $calls:.2f}')")
  echo "$mode, queue setting $queue: $ir instructions over $calls calls: ${perCall[$run]} per call"
done
python3 -c "
extra = ${perCall[offering:4096]} - ${perCall[plain:4096]}
dropping = ${perCall[offering:1]} - ${perCall[plain:4096]}
print(f'offer and demand: {extra:.2f} instructions per call, {2 * extra:.2f} per offer'
      ' (one offer for every two calls)')
print(f'with the smallest queue: {dropping:.2f} per call, {2 * dropping:.2f} per offer')"
