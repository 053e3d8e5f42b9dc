#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# plain build, once in the Windows build under wine, once in the web page
# under headless Chromium, and once under AddressSanitizer and
# UndefinedBehaviorSanitizer. Without a display the
# tests run under a virtual X server.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh" play package test windows web
jobs=$(nproc)

# The plain build is for the prefix Debian installs to, so that its package
# is built and checked too (tests/package).
build() {
    folder=$1
    shift
    cmake -S "$top" -B "$top/$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DCMAKE_INSTALL_PREFIX=/usr "$@" > /dev/null
    cmake --build "$top/$folder" -j"$jobs"
}

# One after the other: the end-to-end tests play the real game in real
# time, and a test beside them (the data's, say) starves it of the frames
# in which it would take their keys.
run_tests() {
    ctest --test-dir "$top/$1" --output-on-failure
}

# Without a display, one virtual X server serves every step below; the
# tests connect only once it answers.
if [ -z "${DISPLAY:-}" ]; then
    . "$top/tools/xserver.sh"
    start_virtual_display || exit 1
    xvfb=$xserver_pid
fi

# The Windows zip with its test programs, the web page and the fuzz
# programs build in the background at a lower priority: the tests below,
# paced by the game's clock, leave a core idle for much of their time.
# Their tests run once the Linux tests are done: the page in headless
# Chromium, then the Windows programs under wine, which drive windows of
# the same title. Each job has a process group of its own, ended with the
# script; they stay in this session, where their lower priority counts
# against the steps below (a session of their own may get an equal share
# of the machine).
in_background() {
    log=$1
    shift
    mkdir -p "$(dirname "$log")"
    perl -e 'setpgrp(0, 0); exec @ARGV or die "$ARGV[0]: $!\n"' nice -n 10 "$@" > "$log" 2>&1 &
}
windows_log="$top/build-windows/build.log"
in_background "$windows_log" "$top/tools/windows.sh" --build-tests
windows=$!
web_log="$top/build-web-tree/build.log"
in_background "$web_log" "$top/tools/web.sh"
web=$!
fuzz_log="$top/build-fuzz/build.log"
in_background "$fuzz_log" "$top/tools/fuzz.sh" --build-only
fuzz=$!
# Whatever a test starts keeps its files here, never in the real home: the
# tests give each game a folder of their own, and this catches the rest.
XDG_DATA_HOME=$(mktemp -d /tmp/tremorant-test-home.XXXXXX)
export XDG_DATA_HOME
finish() {
    kill -- -"$windows" 2> /dev/null || true
    kill -- -"$web" 2> /dev/null || true
    kill -- -"$fuzz" 2> /dev/null || true
    [ -z "${fuzzing:-}" ] || kill -- -"$fuzzing" 2> /dev/null || true
    [ -z "${xvfb:-}" ] || kill "$xvfb" 2> /dev/null || true
    rm -rf "$XDG_DATA_HOME"
}
trap finish EXIT

build build -DTREMORANT_SANITIZE=OFF
run_tests build

# The system's GL and windowing libraries keep some blocks until exit; leaks
# are reported only for the project's own code.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The benchmarks are built in the plain build only: nothing runs them here.
build build-asan -DTREMORANT_SANITIZE=ON -DTREMORANT_BENCHMARKS=OFF
run_tests build-asan
# A minute of the real game under the sanitizers, driven by random keys.
"$top/tools/soak.sh" 60 1

# Waits for background job $1 with log $2; where it failed, shows the log
# and says so ($3: what it was).
wait_for() {
    if ! wait "$1"; then
        cat "$2" >&2
        echo "$3 failed" >&2
        exit 1
    fi
}

# The page in headless Chromium, against the plain build's pictures, while
# the Windows build ends in the background.
wait_for $web "$web_log" "the web page's build"
"$top/tests/web/run.sh" "$top/build-web" "$top/build"

# The Windows tests under wine, beside the plain build's game, and every
# file reader under the fuzzer for a short fixed time beside them, at the
# lowest priority: the tests under wine leave a core idle, and each fuzzer
# has its time of the clock however much of the core it gets.
wait_for $windows "$windows_log" "the Windows build"
wait_for $fuzz "$fuzz_log" "the fuzz programs' build"
fuzz_run_log="$top/build-fuzz/run.log"
in_background "$fuzz_run_log" nice -n 9 "$top/tools/fuzz.sh" 20
fuzzing=$!
"$top/tools/windows.sh" --test
wait_for $fuzzing "$fuzz_run_log" "fuzzing"
cat "$fuzz_run_log"
echo "All tests passed."
