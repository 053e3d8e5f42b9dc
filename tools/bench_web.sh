#!/bin/sh
# Pictures a second of stage 1, in the page under headless Chromium
# (SwiftShader) against the desktop build under Mesa's software GL, both at
# 880 x 660, in one run, interleaved, ROUNDS rounds (default 7).
#
# Both play stage 1's solution. The desktop game plays it at full speed
# (--replay --fast, no sleep: one picture a frame); its pictures a second
# are the frames between a run that stops at frame 79 (a checkpoint changed
# by hand) and the whole run, which ends at frame 316, over the difference
# of their times, so the start-up cancels out. The page plays it at its own
# pace (79 frames a second) and draws one picture a display call; its
# figure counts the calls from frame 79 to frame 310 (bench/web/page_fps.mjs).
# Prints each round, then medians with the lowest and highest, and the load.
#   tools/bench_web.sh [ROUNDS]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
"$top/tools/deps.sh" play test web
"$top/tools/web.sh" > /dev/null
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant -j"$(nproc)" > /dev/null
[ -d "$top/tests/web/node_modules" ] || (cd "$top/tests/web" && npm ci --no-audit --no-fund > /dev/null)
work=$(mktemp -d)
server=""
finish() {
    [ -n "$server" ] && kill "$server" 2> /dev/null || true
    rm -rf "$work"
}
trap finish EXIT INT TERM
if [ -z "${DISPLAY:-}" ]; then
    . "$top/tools/xserver.sh"
    start_virtual_display || exit 1
    server=$xserver_pid
fi
export ALSOFT_DRIVERS=null
sed 's/^check 79 .*/check 79 00000000/' "$top/data/solution1.replay" > "$work/stops-at-79.replay"

now() { date +%s.%N; }
desktop_run() {
    (cd "$top/data" && "$top/build/tremorant" --replay "$1" --fast --mute > /dev/null 2>&1) || true
}
desktop_fps() {
    a=$(now); desktop_run "$work/stops-at-79.replay"; b=$(now)
    desktop_run solution1.replay; c=$(now)
    echo "$a $b $c" | awk '{ printf "%.2f\n", (316 - 79) / (($3 - $2) - ($2 - $1)) }'
}
page_fps() {
    node "$top/bench/web/page_fps.mjs" "$top/build-web" 79 310 | awk '{ print $4 }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "round desktop page"
: > "$work/figures"
i=1
while [ "$i" -le "$rounds" ]; do
    d=$(desktop_fps)
    p=$(page_fps)
    echo "$i $d $p" | tee -a "$work/figures"
    i=$((i + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
summary() {
    sort -g | awk -f "$top/tools/median.awk" |
        awk '{ printf "median %.1f (lowest %.1f, highest %.1f)\n", $1, $2, $3 }'
}
echo "desktop pictures a second: $(cut -d' ' -f2 "$work/figures" | summary)"
echo "page pictures a second:    $(cut -d' ' -f3 "$work/figures" | summary)"
compressed=0
for f in "$top/build-web"/*; do
    compressed=$((compressed + $(gzip -9c "$f" | wc -c)))
done
echo "page download: $(du -cb "$top/build-web"/* | tail -1 | cut -f1) bytes, $compressed bytes gzip'd"
