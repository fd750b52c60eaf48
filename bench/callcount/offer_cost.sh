#!/usr/bin/env bash
# Instructions per nfib call, by callgrind, for callcount's nfib on one processor and for the
# plain recursion of the same code shape: (Ir(nfib SMALL... LARGE)) as the difference of the whole
# runs' instruction counts over the difference of the call counts, so start-up cancels out.
# Usage: offer_cost.sh [BUILD_DIR] (default build/release); SMALL and LARGE default to 20 and 25.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build/release}" && pwd)
program=$build/bench/callcount/callcount_offer_cost
small=${SMALL:-20}
large=${LARGE:-25}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions MODE N: the whole run's instruction count.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" "$program" "$1" "$2" \
    >"$work/result" 2>"$work/log"
  awk '/^summary:/ { print $2 }' "$work/out"
}

for mode in offering plain; do
  calls_small=$("$program" "$mode" "$small")
  calls_large=$("$program" "$mode" "$large")
  ir_small=$(instructions "$mode" "$small")
  ir_large=$(instructions "$mode" "$large")
  per_call[$([[ $mode == offering ]] && echo 0 || echo 1)]=$(python3 -c \
    "print(f'{($ir_large - $ir_small) / ($calls_large - $calls_small):.2f}')")
  echo "$mode: $(( ir_large - ir_small )) instructions over $(( calls_large - calls_small )) calls:" \
    "${per_call[-1]} per call"
done
python3 -c "
offering, plain = ${per_call[0]}, ${per_call[1]}
print(f'offer and demand: {offering - plain:.2f} instructions per call, '
      f'{2 * (offering - plain):.2f} per offer (one offer per two calls)')"
