#!/bin/sh
# The game's pace, in one run, interleaved, ROUNDS rounds (default 3):
#
# - frames a second and pictures a second at each speed in an 880 x 660 and
#   a 96 x 72 window, counted by bench/tremorant_counted (the game with a
#   count of what its pace ran) while it plays a run of stage 1 that stands
#   still for 400 frames, then runs into the sea (tests/xdrive/pacedrun);
# - the share of a core the game uses on the menu in the 96 x 72 window for
#   five seconds;
# - the time to verify the nine solutions with --replay --fast in a
#   176 x 132 window, as the tests do.
#
# BASE, the tremorant binary of another build (say of an earlier commit),
# joins the last two in the same rounds.
# Prints each measurement, then medians with the lowest and highest, and
# the load before and after.
#   tools/bench_pace.sh [ROUNDS [BASE]]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
base=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}
"$top/tools/deps.sh" play test
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON > /dev/null
cmake --build "$top/build" --target tremorant tremorant_counted pacedrun stagemaps -j"$(nproc)" > /dev/null
work=$(mktemp -d)
# What the game keeps goes into the work folder, never the real home.
export XDG_DATA_HOME="$work/kept"
server=""
game=""
finish() {
    [ -n "$game" ] && kill "$game" 2> /dev/null || true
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

# The island of the run: the plum faces the sea three cells ahead.
cp -R "$top/data" "$work/island"
"$top/build/tests/xdrive/stagemaps" "$work/island" 1 "~~~~~~~~~~" "~.......E~" "~........~" "~........~" \
    "~P..~....~" "~......O.~" "~~~~~~~~~~"
for speed in 3 2 1; do
    "$top/build/tests/xdrive/pacedrun" "$work/island" "$speed" 30 400 "$work/island/speed$speed.replay" > /dev/null
done

# Prints "FRAMES/S PICTURES/S" of the run at speed $1 in window $2.
pace() {
    (cd "$work/island" && "$top/build/bench/tremorant_counted" --replay "speed$1.replay" -geometry "$2+0+0" \
        2>&1 > /dev/null) | awk '/^pace: / { printf "%.1f %.1f\n", $2 / $7, $4 / $7 }'
}

# Prints the share of a core that game $1 uses on the menu in the 96 x 72
# window, user and system time of all its threads over five seconds, once
# three seconds have passed since it started.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
menu_share() {
    (cd "$top/data" && exec "$1" -geometry 96x72+0+0 > /dev/null 2>&1) &
    game=$!
    sleep 3
    a=$(cpu_ticks "$game")
    sleep 5
    b=$(cpu_ticks "$game")
    kill "$game"
    wait "$game" || true
    game=""
    echo "$a $b" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f\n", ($2 - $1) / hz / 5 }'
}

# Prints the seconds that game $1 takes to verify the nine solutions.
nine_fast() {
    start=$(date +%s.%N)
    for n in 1 2 3 4 5 6 7 8 9; do
        (cd "$top/data" && "$1" --replay "solution$n.replay" --fast -geometry 176x132+0+0 > /dev/null 2>&1) ||
            echo "solution $n did not play as recorded" >&2
    done
    echo "$start $(date +%s.%N)" | awk '{ printf "%.2f\n", $2 - $1 }'
}

games="current"
[ -z "$base" ] || games="current base"
binary() { if [ "$1" = base ]; then echo "$base"; else echo "$top/build/tremorant"; fi; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/figures"
i=1
while [ "$i" -le "$rounds" ]; do
    for speed in 3 2 1; do
        for window in 880x660 96x72; do
            figures=$(pace "$speed" "$window")
            echo "round $i: speed $speed $window: frames/s pictures/s $figures"
            echo "pace-$speed-$window $figures" >> "$work/figures"
        done
    done
    for game in $games; do
        share=$(menu_share "$(binary "$game")")
        echo "round $i: $game: menu share of a core $share"
        echo "menu-$game $share" >> "$work/figures"
        seconds=$(nine_fast "$(binary "$game")")
        echo "round $i: $game: nine solutions --fast $seconds s"
        echo "nine-$game $seconds" >> "$work/figures"
    done
    i=$((i + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Prints the median with the lowest and highest of column $2 of key $1.
summary() {
    awk -v key="$1" -v column="$2" '$1 == key { print $column }' "$work/figures" | sort -g |
        awk -f "$top/tools/median.awk" | awk '{ printf "%s (%s to %s)", $1, $2, $3 }'
}
for speed in 3 2 1; do
    for window in 880x660 96x72; do
        echo "speed $speed, $window: frames a second $(summary "pace-$speed-$window" 2)," \
            "pictures a second $(summary "pace-$speed-$window" 3)"
    done
done
for game in $games; do
    echo "$game: menu, share of a core $(summary "menu-$game" 2); nine solutions --fast $(summary "nine-$game" 2) s"
done
