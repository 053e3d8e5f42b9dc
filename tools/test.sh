#!/bin/sh
# Installs what is missing, builds everything and runs every test: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Without a display the tests run under a virtual X server.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh"
jobs=$(nproc)

build() {
    cmake -S "$top" -B "$top/$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$2" > /dev/null
    cmake --build "$top/$1" -j"$jobs"
}

run_tests() {
    if [ -n "${DISPLAY:-}" ]; then
        ctest --test-dir "$top/$1" --output-on-failure
    else
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$top/$1" --output-on-failure
    fi
}

build build -DTREMORANT_SANITIZE=OFF
run_tests build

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
