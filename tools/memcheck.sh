#!/bin/sh
# Valgrind memcheck over the real game: a start-up that reads a full user
# folder (eight best runs and the settings), the menu, a stage won and kept
# as the ninth best run, the next stage played for a while, and the exit
# through Esc. Fails on any invalid read or write and on any block
# definitely lost.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
# The game plays into OpenAL's silent device unless a device is asked for.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant stagemaps -j"$(nproc)" > /dev/null

log=$(mktemp)
out=$(mktemp)
work=$(mktemp -d)
# Stage 1 is an island won by one walk and one crack: the plum beside the
# hole mark with a box beyond it, the quince boxed in on the part cut off.
cp -r "$top/data" "$work/data"
"$top/build/tests/xdrive/stagemaps" "$work/data" 1 "~~~~~~~~~~~" "~~.#E#...~~" "~~..#....~~" "~PO#.....~~" \
    "~........~~" "~........~~" "~........~~" "~~~~~~~~~~~"
# The other eight stages' best runs: their solutions as stages on their own.
mkdir -p "$work/user/best"
for n in 2 3 4 5 6 7 8 9; do
    solution="$top/data/solution$n.replay"
    decided=$(sed -n 's/^end \([0-9]*\) won .*/\1/p' "$solution")
    { printf 'tremorant-replay 4\nseed 1\nstart 0000000000000000 menu decided %s\n' "$decided"
      tail -n +3 "$solution"; } > "$work/user/best/stage$n.replay"
done
printf 'tremorant-settings 1\nstage 1\ntime 60\nspeed 3\ncamera 0\ndistance 8.0\n' > "$work/user/settings"
cd "$work/data"
# The software rasteriser without a JIT keeps valgrind's view of the driver
# plain; in a small window its frames take a fraction of a second under
# valgrind, where a full-screen one takes seconds.
# Symbols of the driver are kept after it is unloaded, so that its own
# blocks can be told apart from the game's and suppressed.
GALLIUM_DRIVER=softpipe valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --keep-debuginfo=yes --suppressions="$top/tests/valgrind.supp" \
    --log-file="$log" "$top/build/tremorant" --user-dir "$work/user" -geometry 176x132+0+0 > "$out" &
game=$!
# The game ends with the script on every way out: a failed step, a signal.
trap '[ -n "$game" ] && kill -9 "$game" 2> /dev/null; rm -rf "$work"; true' EXIT
trap 'exit 1' INT TERM HUP

# Waits for the console to show $1, as long as the game runs.
wait_console() {
    until grep -q "$1" "$out"; do
        kill -0 "$game" 2> /dev/null || { echo "memcheck: the game ended before \"$1\"" >&2; exit 1; }
        sleep 1
    done
}

window=$(timeout 300 xdotool search --sync --name "TREMORANT II: Plums and Quinces" | head -n 1)
# Keys count once the start-up is over and the menu runs.
wait_console "Esc - Sair do jogo"
sleep 3
# Held until the stage starts: under valgrind a frame can take seconds, and
# a press and its release both met between two frames are not seen.
xdotool windowfocus "$window" keydown Return
wait_console "MAPA SUPERIOR"
xdotool keyup Return
sleep 5
# The walk ends on the hole mark, against the box, however long it is held:
# under valgrind on a loaded machine a second of the clock may be one frame
# or less. Space is pressed again and again, held for seconds each time,
# until the crack has won the stage: a press before the plum stands on the
# mark does nothing. Stage 2 starts in the frame that keeps stage 1's run.
xdotool windowfocus "$window" keydown w
waited=0
until [ "$(grep -o "MAPA SUPERIOR" "$out" | wc -l)" -ge 2 ]; do
    kill -0 "$game" 2> /dev/null || { echo "memcheck: the game ended before stage 1 was won" >&2; exit 1; }
    [ "$waited" -lt 1800 ] || { echo "memcheck: stage 1 was not won in 30 minutes" >&2; exit 1; }
    xdotool windowfocus "$window" keydown space
    sleep 3
    xdotool keyup space
    sleep 3
    waited=$((waited + 6))
done
xdotool keyup w
sleep 10
xdotool windowfocus "$window" keydown w
sleep 3
xdotool keyup w key --delay 200 space d v v
sleep 5
xdotool windowfocus "$window" keydown Escape keyup Escape
status=0
wait "$game" || status=$?
game=""
grep -E "ERROR SUMMARY|definitely lost:" "$log" || true
if [ ! -s "$work/user/best/stage1.replay" ]; then
    echo "memcheck: stage 1's won run was not kept" >&2
    status=1
fi
if [ "$status" -ne 0 ]; then
    grep -A24 -E "Invalid (read|write)|definitely lost in" "$log" >&2 || true
    rm -f "$log"
    echo "memcheck: status $status" >&2
    exit 1
fi
rm -f "$log" "$out"
echo "memcheck: clean"
