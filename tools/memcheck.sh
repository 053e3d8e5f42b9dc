#!/bin/sh
# Valgrind memcheck over the real game: start-up, the menu, one stage played
# for a while, and the exit through Esc. Fails on any invalid read or write
# and on any block definitely lost.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
# The game plays into OpenAL's silent device unless a device is asked for.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant -j"$(nproc)" > /dev/null

log=$(mktemp)
out=$(mktemp)
cd "$top/data"
# The software rasteriser without a JIT keeps valgrind's view of the driver plain.
# Symbols of the driver are kept after it is unloaded, so that its own
# blocks can be told apart from the game's and suppressed.
GALLIUM_DRIVER=softpipe valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --keep-debuginfo=yes --suppressions="$top/tests/valgrind.supp" \
    --log-file="$log" "$top/build/tremorant" > "$out" &
game=$!
# The game ends with the script on every way out: a failed step, a signal.
trap '[ -n "$game" ] && kill -9 "$game" 2> /dev/null; true' EXIT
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
xdotool windowfocus "$window" keydown Return
sleep 2
xdotool keyup Return
wait_console "MAPA SUPERIOR"
sleep 20
xdotool windowfocus "$window" keydown w
sleep 3
xdotool keyup w key --delay 200 space d v v
sleep 5
xdotool windowfocus "$window" keydown Escape keyup Escape
status=0
wait "$game" || status=$?
game=""
grep -E "ERROR SUMMARY|definitely lost:" "$log" || true
if [ "$status" -ne 0 ]; then
    grep -A24 -E "Invalid (read|write)|definitely lost in" "$log" >&2 || true
    rm -f "$log"
    echo "memcheck: status $status" >&2
    exit 1
fi
rm -f "$log" "$out"
echo "memcheck: clean"
