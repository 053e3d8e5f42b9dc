#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# plain build, once in the Windows build under wine, and once under
# AddressSanitizer and UndefinedBehaviorSanitizer. Without a display the
# tests run under a virtual X server.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh" play package test
jobs=$(nproc)

# The plain build is for the prefix Debian installs to, so that its package
# is built and checked too (tests/package).
build() {
    cmake -S "$top" -B "$top/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DCMAKE_INSTALL_PREFIX=/usr "$2" > /dev/null
    cmake --build "$top/$1" -j"$jobs"
}

run_tests() {
    ctest --test-dir "$top/$1" --output-on-failure
}

# Without a display, one virtual X server serves every step below; the
# tests connect only once it answers.
if [ -z "${DISPLAY:-}" ]; then
    number=90
    while [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2> /dev/null' EXIT
    export DISPLAY=":$number"
    tries=0
    until xdotool getdisplaygeometry > /dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -gt 300 ] && { echo "the virtual X server did not start" >&2; exit 1; }
        sleep 0.1
    done
fi

build build -DTREMORANT_SANITIZE=OFF
run_tests build

# The Windows zip, and its tests under wine beside the build above.
"$top/tools/windows.sh" --test

# The system's GL and windowing libraries keep some blocks until exit; leaks
# are reported only for the project's own code.
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
build build-asan -DTREMORANT_SANITIZE=ON
run_tests build-asan
# A minute of the real game under the sanitizers, driven by random keys.
"$top/tools/soak.sh" 60 1

# Every file reader under the fuzzer for a short fixed time.
"$top/tools/fuzz.sh" 20
echo "All tests passed."
