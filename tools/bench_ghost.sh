#!/bin/sh
# What racing a run adds to the game's start: the game started up to the
# point where it opens its window, on a display that does not exist (the
# toolkit then ends it), without --ghost and with --ghost on the longest of
# the nine solutions (solution 5, 2291 frames), a fresh process each,
# interleaved, ROUNDS rounds (default 7). Then the run through the rules
# alone, each solution, in the bench program (BM_GhostPrepare). Prints each
# round, the medians with the lowest and highest, and the load.
#   tools/bench_ghost.sh [ROUNDS]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant bench -j"$(nproc)" > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }
started() {
    a=$(now)
    "$top/build/tremorant" "$@" -display :4095 > /dev/null 2>&1 || true
    b=$(now)
    echo "$a $b" | awk '{ printf "%.3f", $2 - $1 }'
}
echo "commit: $(git -C "$top" rev-parse --short HEAD)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "round plain ghost"
i=1
while [ "$i" -le "$rounds" ]; do
    p=$(started)
    g=$(started --ghost "$top/data/solution5.replay")
    echo "$i $p $g" | tee -a "$work/figures"
    i=$((i + 1))
done
echo "start-up s, median lowest highest:"
echo "plain $(awk '{ print $2 }' "$work/figures" | sort -g | awk -f "$top/tools/median.awk" | cut -d' ' -f1-3)"
echo "ghost $(awk '{ print $3 }' "$work/figures" | sort -g | awk -f "$top/tools/median.awk" | cut -d' ' -f1-3)"
cd "$top/tests"
"$top/build/bench/bench" --benchmark_filter=GhostPrepare --benchmark_repetitions="$rounds" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true | grep -E '_median|_stddev'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
