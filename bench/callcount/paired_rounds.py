#!/usr/bin/env python3
"""Times commands in alternating rounds, each round running every command once, and prints the
median of each and, for each ratio asked for, the median and range of its value within a round.
On a machine whose speed drifts, a ratio taken within the same round is what can be compared.

Usage: paired_rounds.py ROUNDS NAME=COMMAND... [-- LABEL=EXPRESSION...]
An EXPRESSION is Python over the NAMEs, each standing for that command's seconds in one round.
Example (from build/release), callcount at 15 processors against the machine's own ceiling, 15
copies of the baseline at once against one alone:
  paired_rounds.py 11 base=bench/callcount/callcount_baseline \\
    'base15=for i in $(seq 15); do bench/callcount/callcount_baseline & done; wait' \\
    'p15=callcount/callcount --rt-processors=15' \\
    -- ceiling=base15/base 'p15 against base/15=p15*15/base'
"""
import statistics
import subprocess
import sys
import time


def main(argv):
    if len(argv) < 3 or not argv[1].isdigit():
        sys.exit(__doc__)
    rounds = int(argv[1])
    words = argv[2:]
    ratios = []
    if "--" in words:
        ratios = [word.split("=", 1) for word in words[words.index("--") + 1:]]
        words = words[: words.index("--")]
    commands = [word.split("=", 1) for word in words]
    seconds = {name: [] for name, _ in commands}
    for _ in range(rounds):
        for name, command in commands:
            start = time.monotonic()
            done = subprocess.run(command, shell=True, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            seconds[name].append(time.monotonic() - start)
            if done.returncode != 0:
                sys.exit(f"{name} failed with status {done.returncode}")
    for name, _ in commands:
        values = seconds[name]
        print(f"{name}: median {statistics.median(values):.3f} s "
              f"({min(values):.3f} to {max(values):.3f})")
    for label, expression in ratios:
        values = [eval(expression, {}, {name: seconds[name][r] for name in seconds})
                  for r in range(rounds)]
        print(f"{label}: median {statistics.median(values):.3f} "
              f"({min(values):.2f} to {max(values):.2f}) over {rounds} rounds")


if __name__ == "__main__":
    main(sys.argv)
