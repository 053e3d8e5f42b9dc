#!/bin/sh
# The cost of the sound: the real game replays a stage's solution at its
# normal pace, in turn with sound (OpenAL Soft's file device writing to
# /dev/null, which mixes as a sound card's would), with --mute, and with no
# device at all, rounds of the three in a random order each. For each run:
# the wall time of a frame, and the processor time of the threads that
# only sound adds (every thread but the main one and the GL driver's,
# whose share the no-device runs give), per second of play. Medians and
# the spread from the lowest to the highest, with the load before and after.
#   tools/bench_sound.sh [ROUNDS [SOLUTION]]      default: 7 rounds of solution 9
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
solution=${2:-9}
"$top/tools/deps.sh" play
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build-bench" --target tremorant -j"$(nproc)" > /dev/null
game="$top/build-bench/tremorant"
work=$(mktemp -d)
# What the game keeps goes into the work folder, never the real home.
export XDG_DATA_HOME="$work/kept"
pid=""
finish() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null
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
frames=$(sed -n 's/^end \([0-9]*\) .*/\1/p' "$top/data/solution$solution.replay" | head -n 1)
ticks=$(getconf CLK_TCK)

# One run in mode $1: prints the mode, milliseconds a frame and milliseconds
# of the sound's threads a second of play.
run() {
    case "$1" in
    sound) drivers=wave options="" ;;
    mute) drivers=wave options="--mute" ;;
    none) drivers=no-device options="" ;;
    esac
    start=$(date +%s%N)
    (cd "$top/data" && ALSOFT_DRIVERS=$drivers ALSOFT_CONF="$work/alsoft.conf" exec "$game" \
        --replay "solution$solution.replay" -geometry 440x330+0+0 $options > /dev/null 2>&1) &
    pid=$!
    : > "$work/threads"
    # The last reading of each thread that is not the main one or the GL
    # driver's, taken until the game ends.
    while kill -0 "$pid" 2> /dev/null; do
        for task in /proc/"$pid"/task/*; do
            [ "${task##*/}" = "$pid" ] && continue
            stat=$(cat "$task/stat" 2> /dev/null) || continue
            case "$stat" in *"(llvmpipe"* | *"(tremora:disk"*) continue ;; esac
            echo "${task##*/} $(echo "${stat##*)}" | cut -d' ' -f13,14)" >> "$work/threads"
        done
        sleep 0.1
    done
    wait "$pid" || true
    pid=""
    end=$(date +%s%N)
    awk -v mode="$1" -v frames="$frames" -v ns=$((end - start)) -v ticks="$ticks" '
        { last[$1] = $2 + $3 }
        END {
            for (t in last) cpu += last[t]
            seconds = ns / 1e9
            printf "%s %.3f %.2f\n", mode, ns / 1e6 / frames, cpu / ticks * 1000 / seconds
        }' "$work/threads"
}

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo "commit:  $(git -C "$top" rev-parse --short HEAD)"
echo "replay:  solution$solution.replay, $frames frames, $rounds rounds"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) before"
for round in $(seq "$rounds"); do
    for mode in $(printf 'sound\nmute\nnone\n' | shuf); do
        run "$mode"
    done
done > "$work/runs"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) after"
printf '%-6s %28s %36s\n' mode "ms a frame, median (spread)" "sound threads ms/s, median (spread)"
for mode in sound mute none; do
    f=$(awk -v m="$mode" '$1 == m { print $2 }' "$work/runs" | sort -n)
    c=$(awk -v m="$mode" '$1 == m { print $3 }' "$work/runs" | sort -n)
    n=$(echo "$f" | wc -l)
    middle=$(((n + 1) / 2))
    printf '%-6s %14s (%s-%s) %20s (%s-%s)\n' "$mode" "$(echo "$f" | sed -n "${middle}p")" "$(echo "$f" | head -n 1)" \
        "$(echo "$f" | tail -n 1)" "$(echo "$c" | sed -n "${middle}p")" "$(echo "$c" | head -n 1)" \
        "$(echo "$c" | tail -n 1)"
done
