#!/bin/sh
# Seconds to prove each of the nine stages: the game's --prove on the
# desktop (a fresh process a stage: reading the file, the search, writing
# nothing) against the page's editor proving the same source in its web
# worker under headless Chromium (bench/web/page_prove.mjs), in one run,
# interleaved, ROUNDS rounds (default 5). Stage 0 is the desktop process
# alone (--version): its start-up and exit, which the page's figures do
# not hold. Prints each round, then each stage's medians with the lowest
# and highest, and the load.
#   tools/bench_prove.sh [ROUNDS]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
"$top/tools/deps.sh" play test web
"$top/tools/web.sh" > /dev/null
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant -j"$(nproc)" > /dev/null
[ -d "$top/tests/web/node_modules" ] || (cd "$top/tests/web" && npm ci --no-audit --no-fund > /dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

now() { date +%s.%N; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "round stage desktop page"
i=1
while [ "$i" -le "$rounds" ]; do
    node "$top/bench/web/page_prove.mjs" "$top/build-web" > "$work/page"
    a=$(now)
    "$top/build/tremorant" --version > /dev/null
    b=$(now)
    echo "$i 0 $(echo "$a $b" | awk '{ printf "%.3f", $2 - $1 }') -" | tee -a "$work/figures"
    n=1
    while [ "$n" -le 9 ]; do
        a=$(now)
        "$top/build/tremorant" --prove "$top/tools/stages/stage$n.txt" > /dev/null
        b=$(now)
        d=$(echo "$a $b" | awk '{ printf "%.3f", $2 - $1 }')
        p=$(awk -v n="$n" '$2 == n { print $3 }' "$work/page")
        echo "$i $n $d $p" | tee -a "$work/figures"
        n=$((n + 1))
    done
    i=$((i + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "stage desktop (median lowest highest) page (median lowest highest)"
n=0
while [ "$n" -le 9 ]; do
    d=$(awk -v n="$n" '$2 == n { print $3 }' "$work/figures" | sort -g | awk -f "$top/tools/median.awk" | cut -d' ' -f1-3)
    p=-
    [ "$n" -eq 0 ] || p=$(awk -v n="$n" '$2 == n { print $4 }' "$work/figures" | sort -g | awk -f "$top/tools/median.awk" | cut -d' ' -f1-3)
    echo "$n $d $p"
    n=$((n + 1))
done
