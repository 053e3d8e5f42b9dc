#!/bin/sh
# The Windows build under wine on an X display (a virtual one when there is
# none): the rules, image and model-library test programs through ctest,
# then the game from the unpacked zip, played beside the Linux build with
# the same real keys, and replays carried from one system to the other.
# Called by tools/windows.sh --test.
#   tools/windows/test.sh BUILD-FOLDER ZIP LINUX-GAME
set -e
out=$1
zip=$2
linux_game=$3
title="TREMORANT II: Plums and Quinces"
export WINEPREFIX="$out/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Both games play into OpenAL's silent device, whatever sound the machine has.
export ALSOFT_DRIVERS=null
work=$(mktemp -d)
# What the Linux games keep goes to the test's own folder, never the home.
export XDG_DATA_HOME="$work/linux-home"
server=""
game=""

finish() {
    [ -n "$game" ] && kill "$game" 2> /dev/null || true
    [ -n "$server" ] && kill "$server" 2> /dev/null || true
    wineserver -k 2> /dev/null || true
    rm -rf "$work"
}
trap finish EXIT INT TERM

fail() {
    echo "windows test: $1" >&2
    exit 1
}

if [ -z "${DISPLAY:-}" ]; then
    . "$(dirname "$0")/../xserver.sh"
    start_virtual_display || exit 1
    server=$xserver_pid
fi

# wine's first start writes its prefix, once per build folder.
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i > "$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    fail "wine did not start"
}
# The prefix outlives a run: what the game kept in %APPDATA%\Tremorant the
# last time (settings above all) would change what it shows this time.
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Tremorant "$WINEPREFIX"/drive_c/users/*/"Application Data"/Tremorant

ctest --test-dir "$out/game" --output-on-failure

# Waits up to $3 seconds for file $1 to hold text $2.
wait_text() {
    n=0
    until grep -qF "$2" "$1" 2> /dev/null; do
        n=$((n + 1))
        [ "$n" -gt $(($3 * 10)) ] && return 1
        sleep 0.1
    done
}

# Prints the first window named exactly $1 once there is one, waiting up
# to $2 seconds while the game runs.
wait_window() {
    n=0
    until found=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n 1) && [ -n "$found" ]; do
        kill -0 "$game" 2> /dev/null || return 1
        n=$((n + 1))
        [ "$n" -gt $(($2 * 10)) ] && return 1
        sleep 0.1
    done
    echo "$found"
}

# Waits up to $1 seconds for the game to end and sets status to its own.
wait_exit() {
    n=0
    while kill -0 "$game" 2> /dev/null; do
        n=$((n + 1))
        [ "$n" -gt $(($1 * 10)) ] && return 1
        sleep 0.1
    done
    status=0
    wait "$game" || status=$?
    game=""
}

# The error stream of session $1. wine hands X's DISPLAY on to the program,
# which Windows does not set; the Windows freeglut takes it for the name of
# a screen and warns that there is no such screen. Apart from that warning
# the error streams are the same as Linux's.
own_errors() {
    sed '/^freeglut (.*): fgPlatformInitialize: CreateDC failed/,/^This is quite likely caused by a bad/d' \
        "$work/$1.err"
}

tap() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}

# Starts the game (the command that follows $1) in folder $2; console in
# $work/$1.out and $work/$1.err.
start() {
    name=$1
    where=$2
    shift 2
    (cd "$where" && exec "$@" > "$work/$name.out" 2> "$work/$name.err") &
    game=$!
}

# Starts session $1 (as start does) and waits for its menu, its window
# focused and kept in $window.
open_menu() {
    name=$1
    start "$@"
    window=$(wait_window "$title" 90) || fail "$name: no game window"
    wait_text "$work/$name.out" "Esc - Sair do jogo" 60 || fail "$name: no menu on the console"
    sleep 1
    xdotool windowfocus --sync "$window"
}

# Enter on the menu of session $1 starts stage 1.
enter_stage() {
    tap Return
    wait_text "$work/$1.out" "MAPA SUPERIOR" 30 || fail "$1: Enter did not start stage 1"
}

# One session: the menu's picture in $work/$1.png, Enter starts stage 1,
# the release of Esc, not its press, ends the game with status 0.
play() {
    open_menu "$@"
    import -window "$window" "$work/$name.png"
    enter_stage "$name"
    sleep 0.5
    xdotool keydown Escape
    sleep 1
    kill -0 "$game" 2> /dev/null || fail "$name: the game ended while Esc was held"
    xdotool keyup Escape
    wait_exit 20 || fail "$name: the release of Esc did not end the game"
    [ "$status" = 0 ] || fail "$name: the game ended with status $status"
}

unzip -q "$zip" -d "$work/zip"
folder=$(ls -d "$work/zip"/*/)
# A GUI program, which a double click starts without a console window.
x86_64-w64-mingw32-objdump -p "$folder/tremorant.exe" | grep -q '^Subsystem[[:space:]]*00000002[[:space:]]*(Windows GUI)$' ||
    fail "tremorant.exe is not built for the GUI subsystem"
# The Windows game starts as a player's double click starts it, in its own
# folder, and finds data/ beside itself.
play linux "$folder/data" "$linux_game"
play windows "$folder" wine "$folder/tremorant.exe"
cmp "$work/linux.out" "$work/windows.out" || fail "the console's bytes differ from Linux's"
own_errors windows > "$work/windows-own.err"
cmp "$work/linux.err" "$work/windows-own.err" || fail "the error stream's bytes differ from Linux's"
# The same bitmap font and the same fixed-function drawing: only a few
# pixels may differ between Mesa behind wine and Mesa on Linux.
differing=$(compare -metric AE -fuzz 10% "$work/linux.png" "$work/windows.png" null: 2>&1) || true
echo "menu picture: $differing pixels differ from the Linux build's"
[ "$differing" -le 500 ] 2> /dev/null || fail "the menu's picture differs from Linux's"

# Started from cmd, the game prints on cmd's console what the Linux build
# prints. Windows hands a GUI program none of cmd's console streams, wine
# hands it all of them: sent to handles that cmd does not have, they are
# missing as on Windows, and the game writes only through the console it
# attaches to. A terminal gives cmd that console, which draws on it what
# the game wrote, with carriage returns and its cursor's escape sequences.
"$linux_game" --help > "$work/linux-help.out"
(cd "$folder" && exec timeout 120 script -qec "stty cols 200 rows 60; wine cmd /c 'tremorant.exe --help 1>&3 2>&4'" \
    /dev/null < /dev/null > "$work/cmd-help.raw") || fail "tremorant --help from cmd ended with status $?"
sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g; s/\r//g' "$work/cmd-help.raw" > "$work/cmd-help.out"
cmp "$work/linux-help.out" "$work/cmd-help.out" || fail "tremorant --help on cmd's console differs from Linux's"
echo "started from cmd, the game prints on its console as on Linux"

# Replays: session $1 plays back file $2 (a path from folder $3) with the
# game that follows, without pauses; it must play as recorded (status 0)
# and print no error.
replay() {
    name=$1
    file=$2
    where=$3
    shift 3
    start "$name" "$where" "$@" --replay "$file" --fast -geometry 176x132+0+0
    wait_exit 300 || fail "$name: the replay of $file did not end"
    [ "$status" = 0 ] || fail "$name: the replay of $file ended with status $status: $(own_errors "$name")"
    [ -z "$(own_errors "$name")" ] || fail "$name: the replay of $file printed $(own_errors "$name")"
}

# Session $1 records stage 1 of the island below into file $2 (a path from
# folder $3) with the game that follows, by real keys: a look from the other
# cameras and two quarter turns, then a run to the hole, where the obstacle
# behind it stops the player, and a crack that sinks the quince's corner.
record() {
    name=$1
    file=$2
    where=$3
    shift 3
    open_menu "$name" "$where" "$@" --record "$file"
    enter_stage "$name"
    for key in v v v d a; do tap $key; done
    xdotool keydown r keydown w
    sleep 2
    xdotool keyup w keyup r
    tap space
    wait_text "$where/$file" "end " 90 || fail "$name: stage 1 did not end"
    tap Escape
    wait_exit 20 || fail "$name: Esc did not end the game"
    [ "$status" = 0 ] || fail "$name: the game ended with status $status"
    grep -q '^keys [0-9]* _$' "$where/$file" && grep -q '^end [0-9]* won ' "$where/$file" ||
        fail "$name: the recording holds no crack or no won stage: $(cat "$where/$file")"
}

# The nine solutions from the zip's own data/, then a run recorded on each
# system played on the other.
for n in 1 2 3 4 5 6 7 8 9; do
    replay "solution$n" "data/solution$n.replay" "$folder" wine "$folder/tremorant.exe"
done
echo "the nine solutions play as recorded"
# Stage 1 on an island where the crack always sinks the quince: it stands
# walled in by obstacles on a corner that only the crack's row holds on,
# whatever the clock's seed; a walk forward from the start ends on the hole.
island="$work/island"
cp -R "$folder" "$island"
"$(dirname "$linux_game")/tests/xdrive/stagemaps" "$island/data" 1 \
    "~~~~~~~~~~" "~~~~#E#~~~" "~PO#.#..~~" "~........~" "~~~~~~~~~~"
record windows-record windows-run.replay "$island" wine "$island/tremorant.exe"
record linux-record linux-run.replay "$island/data" "$linux_game"
replay linux-replay "$island/windows-run.replay" "$island/data" "$linux_game"
replay windows-replay data/linux-run.replay "$island" wine "$island/tremorant.exe"
echo "a run recorded on each system plays as recorded on the other"

# The zip's game keeps the stage it won above in %APPDATA%\Tremorant, and
# its next start's menu shows that run's time: the Linux build's menu shows
# the same with the same kept run, and without one it shows none (the
# pictures differ in that line alone, some 500 pixels as the digits go).
appdata=$(wine cmd /c 'echo %APPDATA%' 2> /dev/null | tr -d '\r')
kept="$(winepath -u "$appdata\\Tremorant\\best\\stage1.replay" 2> /dev/null)"
[ -f "$kept" ] || fail "the won stage was not kept as $appdata\\Tremorant\\best\\stage1.replay"
grep -q '^end [0-9]* won ' "$kept" || fail "the kept run is not a win: $(cat "$kept")"
menu_picture() {
    open_menu "$@"
    import -window "$window" "$work/$name.png"
    tap Escape
    wait_exit 20 || fail "$name: Esc did not end the game"
}
menu_picture windows-best "$island" wine "$island/tremorant.exe"
mkdir -p "$work/linux-user/best"
cp "$kept" "$work/linux-user/best/"
menu_picture linux-best "$island/data" "$linux_game" --user-dir "$work/linux-user"
menu_picture linux-none "$island/data" "$linux_game" --user-dir "$work/linux-none"
differing=$(compare -metric AE -fuzz 10% "$work/linux-best.png" "$work/windows-best.png" null: 2>&1) || true
shown=$(compare -metric AE -fuzz 10% "$work/linux-best.png" "$work/linux-none.png" null: 2>&1) || true
echo "menu with the kept run: $differing pixels differ from Linux's, $shown from the menu without it"
[ "$differing" -le 500 ] 2> /dev/null || fail "the menu with the kept run differs from Linux's"
[ "$shown" -gt 100 ] 2> /dev/null || fail "the kept run's time is not on the menu"
echo "the zip's game keeps its best run in %APPDATA%\\Tremorant and shows it at the next start"

# The pace: a run of stage 1 that stands still until its 30-second timer
# runs out, 2607 frames at speed 3, lasts as long under wine as its frames
# at 79 a second (within 5 %), from the stage's start to the game's end.
# wine's Sleep is precise whatever the program asks, which would hide
# Windows' 15.6 ms timer: wine's relay trace shows that the game asks for
# the 1 ms timer.
"$(dirname "$linux_game")/tests/xdrive/pacedrun" "$folder/data" 3 30 -1 "$folder/pace.replay" > /dev/null ||
    fail "the paced run could not be recorded"
wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /d winmm.timeBeginPeriod /f > /dev/null 2>&1 ||
    fail "wine's relay trace could not be limited to timeBeginPeriod"
start pace "$folder" env WINEDEBUG=+relay wine "$folder/tremorant.exe" --replay pace.replay -geometry 176x132+0+0
wait_text "$work/pace.out" "MAPA SUPERIOR" 90 || fail "the paced run's stage did not start"
started=$(date +%s.%N)
wait_exit 120 || fail "the paced run did not end"
ended=$(date +%s.%N)
[ "$status" = 0 ] || fail "the paced run ended with status $status"
seconds=$(echo "$started $ended" | awk '{ printf "%.2f", $2 - $1 }')
echo "the paced run of 2607 frames lasted $seconds s under wine, 33.00 s expected"
echo "$seconds" | awk '{ exit !($1 > 33.0 * 0.95 && $1 < 33.0 * 1.05) }' ||
    fail "the paced run lasted $seconds s, not 33.00 s within 5 %"
grep -q 'Call winmm\.timeBeginPeriod(00000001)' "$work/pace.err" ||
    fail "the game did not ask Windows for its 1 ms timer"
echo "the game keeps its pace under wine and asks for the 1 ms timer"

# Session $1 plays solution 1 at its normal pace, with the options that
# follow, into OpenAL Soft's file device: the mix goes to $work/$1.wav.
record_sound() {
    name=$1
    shift
    printf '[general]\nchannels = stereo\nsample-type = int16\nfrequency = 22050\nperiod_size = 256\n' \
        > "$work/$name.conf"
    printf '[wave]\nfile = %s\n' "$work/$name.wav" >> "$work/$name.conf"
    export ALSOFT_DRIVERS=wave ALSOFT_CONF="$work/$name.conf"
    start "$name" "$folder" wine "$folder/tremorant.exe" --replay data/solution1.replay --music 0 \
        -geometry 440x330+0+0 "$@"
    wait_exit 300 || fail "$name: the replay did not end"
    export ALSOFT_DRIVERS=null
    unset ALSOFT_CONF
    [ "$status" = 0 ] || fail "$name: the replay ended with status $status"
}

# What soundcheck found, without the console lines of the stage it loads.
report() {
    sed 's/^MAPA [A-Z]*\.*OK//' "$work/soundcheck.out" | grep -v '^$'
}

# The sound checks of the Linux tests, on what the zip's game played.
record_sound full
record_sound half --volume 50
record_sound mute --mute
"$(dirname "$linux_game")/tests/xdrive/soundcheck" "$work/full.wav" "$work/half.wav" "$work/mute.wav" \
    "$folder/data" "$folder/data/solution1.replay" left > "$work/soundcheck.out" ||
    fail "the sound of solution 1 under wine: $(report)"
report
echo "the sound of solution 1 is heard as on Linux"

# Waits for the message box titled $1, closes it with Return and waits
# until it is gone.
close_box() {
    box=$(wait_window "$1" 60) || fail "no message box titled $1"
    xdotool windowfocus --sync "$box"
    tap Return
    n=0
    while xdotool search --name "^$1\$" > /dev/null 2>&1; do
        n=$((n + 1))
        [ "$n" -gt 100 ] && fail "Return did not close the message box titled $1"
        sleep 0.1
    done
}

# A missing texture: the texture reader's Windows box, titled with the
# file's name, then the model library's; Return closes each, and the game
# goes on to its menu.
mv "$folder/data/plum.tga" "$work/"
start box "$folder" wine "$folder/tremorant.exe"
close_box plum.tga
close_box ERROR
wait_text "$work/box.out" "Esc - Sair do jogo" 60 || fail "the game did not go on after the boxes"
grep -qxF "plum.tga: Could not open texture file" "$work/box.err" &&
    grep -qxF "ERROR: Nu am putut incarca o textura plum.tga!" "$work/box.err" ||
    fail "the boxes' texts are not on the error stream"
# Without a window manager wine gives the keyboard back to no window when
# a box without an owner closes; a click gives it to the game, as a player
# would.
window=$(wait_window "$title" 30) || fail "no game window after the boxes"
xdotool mousemove --window "$window" 100 600 click 1
sleep 0.3
tap Escape
wait_exit 20 || fail "Esc did not end the game after the boxes"
[ "$status" = 0 ] || fail "the game ended with status $status after the boxes"

# Started without a console, as a double click starts it (wine's start
# hands the game no streams), in a folder without data beside it: the line
# that the game prints on a console shows in a box, and the game ends with
# status 1 once the box is closed. wine's msgbox channel tells the box's
# text. The folders tried are the working one and data\ beside the game.
mkdir "$work/nodata"
cp "$folder/tremorant.exe" "$work/nodata/"
start nodata "$work/nodata" env WINEDEBUG=trace+msgbox wine start /wait /unix "$work/nodata/tremorant.exe"
close_box "TREMORANT II"
wait_exit 30 || fail "without data the game did not end after its box"
[ "$status" = 1 ] || fail "without data the game ended with status $status"
nodata=$(winepath -w "$work/nodata")
shown=$(sed -n 's/^.*:trace:msgbox:MSGBOX_OnInit L"\(.*\)"$/\1/p' "$work/nodata.err" | sed 's/\\\\/\\/g')
[ "$shown" = "tremorant: no game data in $nodata, $nodata\\data; install the game or start it in its data folder" ] ||
    fail "without data the box reads: $shown"
echo "without a console or data, the game says why in a box"
echo "Windows tests passed."
