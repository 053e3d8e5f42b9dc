#!/bin/sh
# Valgrind memcheck over the real game: start-up, the menu, one stage played
# for a while, and the exit through Esc. Fails on any invalid read or write
# and on any block definitely lost.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant -j"$(nproc)" > /dev/null

log=$(mktemp)
cd "$top/data"
# The software rasteriser without a JIT keeps valgrind's view of the driver plain.
GALLIUM_DRIVER=softpipe valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --show-leak-kinds=definite --log-file="$log" "$top/build/tremorant" > /dev/null &
game=$!
window=$(xdotool search --sync --name "TREMORANT II: Plums and Quinces" | head -n 1)
sleep 5
xdotool windowfocus "$window" key --delay 300 Return
sleep 20
xdotool windowfocus "$window" keydown w
sleep 3
xdotool keyup w key --delay 200 space d v v
sleep 5
xdotool windowfocus "$window" keydown Escape keyup Escape
status=0
wait "$game" || status=$?
grep -E "ERROR SUMMARY|definitely lost|Invalid (read|write)" "$log" || true
rm -f "$log"
[ "$status" -eq 0 ] && echo "memcheck: clean" || { echo "memcheck: status $status" >&2; exit 1; }
