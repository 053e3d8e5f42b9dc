#!/bin/sh
# Start-up with sound against another build: the real game, built with
# optimisation, replays solution1.replay under --fast with --volume 100
# (which plays its sound) into OpenAL Soft's file device writing to
# /dev/null, in a small window under a virtual display; rounds of one run
# of each build in a random order. For each run: the wall time from the
# start to the exit, and the peak resident memory. The replay and the
# exit are the same in both builds, so the difference is what the start
# does: the clips decoded whole, the music decoded whole or opened to be
# decoded as it plays. Medians and the spread, with the load before and
# after.
#   tools/bench_sound_startup.sh OTHER_GAME [ROUNDS]      default: 9 rounds
# OTHER_GAME is a tremorant binary, started in its own tree's data/.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
other=$1
rounds=${2:-9}
[ -x "$other" ] || { echo "usage: $0 OTHER_GAME [ROUNDS]" >&2; exit 2; }
"$top/tools/deps.sh" play
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build-bench" --target tremorant -j"$(nproc)" > /dev/null
game="$top/build-bench/tremorant"
other_data=$(cd "$(dirname "$other")/.." && pwd)/data
work=$(mktemp -d)
# What the game keeps goes into the work folder, never the real home.
export XDG_DATA_HOME="$work/kept"
finish() {
    [ -n "${xserver_pid:-}" ] && kill "$xserver_pid" 2> /dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
if [ -z "${DISPLAY:-}" ]; then
    . "$top/tools/xserver.sh"
    start_virtual_display
fi
printf '[wave]\nfile = /dev/null\n' > "$work/alsoft.conf"

# One run of build $1 (this or other): prints its name, wall ms and peak KB.
run() {
    if [ "$1" = this ]; then binary=$game; data=$top/data; else binary=$other; data=$other_data; fi
    (cd "$data" && ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/alsoft.conf" /usr/bin/time -f '%e %M' -o "$work/time" \
        "$binary" --replay solution1.replay --fast --volume 100 -geometry 176x132+0+0 > /dev/null 2>&1) ||
        { echo "$1: the replay failed" >&2; exit 1; }
    read -r seconds kb < "$work/time"
    echo "$1 $(awk -v s="$seconds" 'BEGIN { print s * 1000 }') $kb"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/runs"
round=0
while [ "$round" -lt "$rounds" ]; do
    for build in $(printf 'this\nother\n' | shuf); do
        run "$build" >> "$work/runs"
    done
    round=$((round + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| build | wall ms, median (spread) | peak RSS KB, median (spread) |\n|---|---|---|\n'
for build in this other; do
    ms=$(awk -v b="$build" '$1 == b { print $2 }' "$work/runs" | sort -g | awk -f "$top/tools/median.awk" |
        awk '{ printf "%d (%d–%d)", $1, $2, $3 }')
    kb=$(awk -v b="$build" '$1 == b { print $3 }' "$work/runs" | sort -g | awk -f "$top/tools/median.awk" |
        awk '{ printf "%d (%d–%d)", $1, $2, $3 }')
    echo "| $build | $ms | $kb |"
done
