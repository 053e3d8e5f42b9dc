#!/bin/sh
# Soak of the real game under AddressSanitizer and UndefinedBehaviorSanitizer:
# random key events from a seeded generator, through menus, stages, wins and
# losses, under a virtual X server when there is no display.
#   tools/soak.sh [seconds] [seed]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
seed=${2:-1}
build="$top/build-asan"
"$top/tools/deps.sh"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMORANT_SANITIZE=ON > /dev/null
cmake --build "$build" --target tremorant soak -j"$(nproc)" > /dev/null
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The GL driver allocates and frees behind every frame; a small quarantine of
# freed blocks keeps that from reading as growth of resident memory.
export ASAN_OPTIONS="quarantine_size_mb=4"
set -- "$build/tests/xdrive/soak" "$build/tremorant" "$top/data" "$seconds" "$seed"
if [ -n "${DISPLAY:-}" ]; then
    "$@"
else
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
