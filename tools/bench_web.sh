#!/bin/sh
# Pictures a second of stage 1, in the page under headless Chromium
# (SwiftShader) against the desktop build under Mesa's software GL, both at
# 880 x 660, in one run, interleaved, ROUNDS rounds (default 7).
#
# Both play stage 1's solution at the game's pace (79 frames a second),
# drawing the last frame due at each display call. The desktop's figure is
# bench/tremorant_counted's, the game with a count of its pictures, from
# its first display call to its exit at frame 316; the page's counts the
# calls from frame 79 to frame 310 (bench/web/page_fps.mjs). Where either
# draws 79 pictures a second, the figure says only that drawing keeps up.
# Prints each round, then medians with the lowest and highest, and the load.
#   tools/bench_web.sh [ROUNDS]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
"$top/tools/deps.sh" play test web
"$top/tools/web.sh" > /dev/null
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON > /dev/null
cmake --build "$top/build" --target tremorant_counted -j"$(nproc)" > /dev/null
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
desktop_fps() {
    (cd "$top/data" && "$top/build/bench/tremorant_counted" --replay solution1.replay --mute \
        -geometry 880x660+0+0 2>&1 > /dev/null) | awk '/^pace: / { printf "%.2f\n", $4 / $7 }'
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
