#!/bin/sh
# The page's tests: the page built by tools/web.sh in headless Chromium,
# against the desktop build's pictures and replays.
#   tests/web/run.sh BUILD_WEB_DIR DESKTOP_BUILD_DIR
# BUILD_WEB_DIR holds index.html and its files; DESKTOP_BUILD_DIR is the
# Linux build tree with tests (tremorant and desktop_pictures built). Without
# a DISPLAY, the desktop's pictures are drawn on a virtual X server of our
# own. Pictures that fail to match are kept in DESKTOP_BUILD_DIR/page-pictures.
# The sound test runs DESKTOP_BUILD_DIR's tests/xdrive/soundcheck.
# TREMORANT_TESTS=FILE... runs only those test files (names in tests/web).
set -eu
start=$(date +%s)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
if [ $# -ne 2 ]; then
    echo "usage: tests/web/run.sh BUILD_WEB_DIR DESKTOP_BUILD_DIR" >&2
    exit 2
fi
page=$(cd "$1" && pwd)
desktop=$(cd "$2" && pwd)
for f in index.html index.js index.wasm index.data music_menu.ogg music_play1.ogg music_play2.ogg music_play3.ogg \
    prover.js prover.wasm editor.js prover_worker.js touch.js race.js service_worker.js manifest.webmanifest icon-48.png icon-64.png icon-128.png icon-256.png; do
    [ -f "$page/$f" ] || { echo "run.sh: $page/$f is missing: build the page with tools/web.sh" >&2; exit 2; }
done
for f in "$desktop/tremorant" "$desktop/desktop_pictures"; do
    [ -x "$f" ] || { echo "run.sh: $f is missing: build $desktop's tremorant and desktop_pictures" >&2; exit 2; }
done

work=$(mktemp -d)
xserver_pid=""
tests_pid=""
# The tests run in a process group of their own (their node processes and
# the browsers they started), ended with it on any way out.
finish() {
    if [ -n "$tests_pid" ]; then
        # node's test runner goes on after SIGTERM; a browser whose pipe from
        # its node process closes ends by itself.
        kill -s KILL -- "-$tests_pid" 2> /dev/null || true
        wait "$tests_pid" 2> /dev/null || true
    fi
    [ -n "$xserver_pid" ] && kill "$xserver_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap finish EXIT
trap 'echo "run.sh: interrupted" >&2; exit 130' INT TERM

if [ ! -d "$here/node_modules" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
if [ -z "${DISPLAY:-}" ]; then
    . "$top/tools/xserver.sh"
    start_virtual_display
fi
# The game plays into OpenAL's silent device.
export ALSOFT_DRIVERS=null

# The desktop's pictures: the menu's first frame, and the camera fixture's
# frames that cases.mjs lists, played as the page plays it in
# pictures.test.mjs (&fast&mute).
frames=$(cd "$here" && node --input-type=module \
    -e "import { CAMERA_PICTURES } from './cases.mjs'; console.log(CAMERA_PICTURES.map((p) => p.frame).join(' '))")
draw() {
    if ! "$desktop/desktop_pictures" "$@" > "$work/desktop_pictures.log" 2>&1; then
        echo "run.sh: desktop_pictures $* failed:" >&2
        tail -5 "$work/desktop_pictures.log" >&2
        exit 1
    fi
}
draw "$work/desktop/menu" 1
# shellcheck disable=SC2086 # the frames are words
draw "$work/desktop/cameras" $frames -- --replay "$here/cameras.replay" --fast --mute

rm -rf "$desktop/page-pictures"
export TREMORANT_PAGE="$page" TREMORANT_DESKTOP_BUILD="$desktop"
export TREMORANT_DESKTOP_PICTURES="$work/desktop" TREMORANT_PICTURES_OUT="$desktop/page-pictures"
# The desktop's checks of a replay's sound, for the page's recordings.
export TREMORANT_SOUNDCHECK="$desktop/tests/xdrive/soundcheck"
cd "$here"
# In the background, so that a signal to this script ends them at once;
# setsid starts the group with node's own process id.
# shellcheck disable=SC2086 # the test files are words
setsid node --test --test-reporter=tap ${TREMORANT_TESTS:-*.test.mjs} &
tests_pid=$!
status=0
wait "$tests_pid" || status=$?
tests_pid=""
echo "run.sh: $(($(date +%s) - start)) s"
exit "$status"
