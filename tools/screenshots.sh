#!/bin/sh
# Takes the README's screenshots: runs the real game under a virtual X
# server, drives it with real key events (xdotool) and saves PNGs in
# tools/screenshots/: the menu, the three cameras with the minimap, a
# collapse under way and "STAGE  CLEAR". The quince wanders at random, so a
# try in which the cut misses it is played again.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
# The game plays into OpenAL's silent device unless a device is asked for.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
out="$top/tools/screenshots"
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" --target tremorant -j"$(nproc)"
mkdir -p "$out"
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

# A server of our own, whatever display there is.
. "$top/tools/xserver.sh"
start_virtual_display || exit 1
server=$xserver_pid

# Waits up to $2 seconds for the console to hold $1 at least $3 times.
wait_console() {
    n=0
    while [ "$(grep -c "$1" "$work/console.txt" 2> /dev/null || true)" -lt "${3:-1}" ]; do
        n=$((n + 1))
        [ "$n" -gt $(($2 * 10)) ] && return 1
        sleep 0.1
    done
}

tap() {
    xdotool keydown "$1"
    sleep "${2:-0.15}"
    xdotool keyup "$1"
    sleep 0.15
}

shoot() {
    import -window "$window" "$work/$1.png"
}

take() {
    cd "$top/data"
    "$top/build/tremorant" > "$work/console.txt" 2>&1 &
    game=$!
    window=$(xdotool search --sync --name "TREMORANT II: Plums and Quinces" | head -n 1)
    xdotool windowfocus --sync "$window"
    wait_console "CONTROLES" 60
    sleep 0.5
    shoot menu

    # The slowest game speed, so that a collapse lasts long enough to be seen.
    tap Down; tap Down; tap Down; tap Left; tap Left; tap Up; tap Up; tap Up
    tap Return
    wait_console "MAPA SUPERIOR" 20
    sleep 1
    shoot camera-first-person
    # The camera farther away (x), behind the plum, then from above.
    tap v
    tap x 2
    sleep 0.5
    shoot camera-behind
    tap v
    sleep 0.7
    shoot camera-overhead
    # Back to the camera behind the plum (through first person) for the cut.
    tap v
    tap v

    # Two cells ahead is the hole, with a box behind it that stops the walk
    # on it; a quarter turn to the right faces the bridge.
    xdotool keydown r
    tap w 8
    xdotool keyup r
    tap d
    sleep 0.5
    tap space 0.1
    sleep 0.15
    shoot collapse
    sleep 0.8
    shoot stage-clear
    # A won stage 1 leads to stage 2, whose maps are read in turn.
    won=0
    wait_console "MAPA SUPERIOR" 8 2 && won=1
    kill "$game" 2> /dev/null || true
    wait "$game" 2> /dev/null || true
    game=""
    [ "$won" = 1 ]
}

for try in 1 2 3 4 5 6; do
    if take; then
        cp "$work"/*.png "$out/"
        echo "Screenshots saved in $out (try $try)."
        exit 0
    fi
    echo "Try $try: the cut missed the quince; playing again."
done
echo "No try caught the quince." >&2
exit 1
