#!/usr/bin/env bash
# Instructions per nfib call, by callgrind, for callcount's nfib on one processor and for the
# plain recursion in the same code shape (bench/callcount/same_shape_nfib.h): the difference of
# the instruction counts of two whole runs, nfib(SMALL) and nfib(LARGE), over the difference of
# their call counts, so that start-up cancels out. The gap is what offer and demand cost.
# Usage: offer_cost.sh [BUILD_DIR] (default build/release); SMALL and LARGE default to 20 and 25.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
program=$build/bench/callcount/callcount_offer_cost
small=${SMALL:-20}
large=${LARGE:-25}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions MODE N: the instruction count of the whole run.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$program" "$1" "$2" \
    >/dev/null 2>"$work/log"
  awk '/^summary:/ { print $2 }' "$work/out"
}

declare -A perCall
for mode in offering plain; do
  # nfib(n) is also the number of calls that compute it.
  calls=$(($("$program" "$mode" "$large") - $("$program" "$mode" "$small")))
  ir=$(($(instructions "$mode" "$large") - $(instructions "$mode" "$small")))
  perCall[$mode]=$(python3 -c "print(f'{$ir / $calls:.2f}')")
  echo "$mode: $ir instructions over $calls calls: ${perCall[$mode]} per call"
done
python3 -c "
extra = ${perCall[offering]} - ${perCall[plain]}
print(f'offer and demand: {extra:.2f} instructions per call, {2 * extra:.2f} per offer'
      ' (one offer for every two calls)')"
