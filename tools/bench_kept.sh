#!/bin/sh
# Start-up with a full user folder against an empty one: the real game,
# built with optimisation, started in data/ in a small window under a
# virtual display, until its console shows the banner's last line (the
# start-up is over: the folder read, the window open, the textures and the
# models loaded), then ended; rounds of one start of each kind in a random
# order. The full folder holds the nine stages' best runs (their solutions
# as stages on their own) and the settings, as a player's would. Medians
# and the spread of the wall time and of the CPU time of the game's threads
# alive at the banner (from the scheduler's own count, which a loaded
# machine stretches far less than the wall time), with the load before and
# after.
#   tools/bench_kept.sh [ROUNDS [GAME]]   default: 15 rounds, the game
# built with optimisation in build-bench/; GAME: a tremorant binary built
# already, started all the same in this tree's data/.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-15}
game=${2:-}
if [ -z "$game" ]; then
    "$top/tools/deps.sh" play
    cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$top/build-bench" --target tremorant -j"$(nproc)" > /dev/null
    game="$top/build-bench/tremorant"
else
    # It starts in data/.
    game="$(cd "$(dirname "$game")" && pwd)/$(basename "$game")"
fi
work=$(mktemp -d)
export XDG_DATA_HOME="$work/kept"
finish() {
    [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null
    [ -n "${xserver_pid:-}" ] && kill "$xserver_pid" 2> /dev/null
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 1' INT TERM HUP
if [ -z "${DISPLAY:-}" ]; then
    . "$top/tools/xserver.sh"
    start_virtual_display
fi
export ALSOFT_DRIVERS=null

mkdir -p "$work/empty" "$work/full/best"
for n in 1 2 3 4 5 6 7 8 9; do
    solution="$top/data/solution$n.replay"
    frames=$(sed -n 's/^end \([0-9]*\) won .*/\1/p' "$solution")
    { printf 'tremorant-replay 4\nseed 1\nstart 0000000000000000 menu decided %s\n' "$frames"
      tail -n +3 "$solution"; } > "$work/full/best/stage$n.replay"
done
printf 'tremorant-settings 1\nstage 1\ntime 30\nspeed 3\nvolume 100\nmusic 100\ncamera 0\ndistance 8.0\n' \
    > "$work/full/settings"

# The CPU time of process $1's threads so far, in microseconds.
cpu_us() {
    cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ ns += $1 } END { printf "%d", ns / 1000 }'
}

# One start on folder $1 (empty or full): prints its name, wall ms and CPU
# microseconds.
run() {
    rm -f "$work/out"
    start=$(date +%s%N)
    (cd "$top/data" && exec "$game" --user-dir "$work/$1" -geometry 176x132+0+0 > "$work/out" 2> "$work/err") &
    pid=$!
    until grep -q "Esc - Sair do jogo" "$work/out" 2> /dev/null; do
        kill -0 "$pid" 2> /dev/null || { echo "$1: the game ended early" >&2; cat "$work/err" >&2; exit 1; }
        sleep 0.002
    done
    end=$(date +%s%N)
    cpu=$(cpu_us "$pid")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    pid=
    if grep -v "sound device" "$work/err" | grep -q .; then
        cat "$work/err" >&2
        exit 1
    fi
    echo "$1 $(((end - start) / 1000000)) $cpu"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/runs"
round=0
while [ "$round" -lt "$rounds" ]; do
    for folder in $(printf 'empty\nfull\n' | shuf); do
        run "$folder" >> "$work/runs"
    done
    round=$((round + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '| user folder | start-up wall ms, median (spread) | CPU ms, median (spread) |\n|---|---|---|\n'
for folder in empty full; do
    ms=$(awk -v f="$folder" '$1 == f { print $2 }' "$work/runs" | sort -g | awk -f "$top/tools/median.awk" |
        awk '{ printf "%d (%d–%d)", $1, $2, $3 }')
    cpu=$(awk -v f="$folder" '$1 == f { print $3 / 1000 }' "$work/runs" | sort -g | awk -f "$top/tools/median.awk" |
        awk '{ printf "%.1f (%.1f–%.1f)", $1, $2, $3 }')
    echo "| $folder | $ms | $cpu |"
done
