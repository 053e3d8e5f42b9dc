#!/bin/sh
# Builds the fuzz programs with clang and runs each one over its seeds and
# for a fixed time. Any finding fails the run and is left in
# build-fuzz/findings/ to become a regression file under fuzz/regressions/.
#   tools/fuzz.sh [seconds per target] [target...]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
# The model reader makes textures and needs a GL context, so an X display.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-"bitmap stagemap tga ppm obj"}
build="$top/build-fuzz"

CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMORANT_FUZZ=ON > /dev/null
for t in $targets; do
    cmake --build "$build" --target "fuzz_$t" -j"$(nproc)" > /dev/null
done

export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
mkdir -p "$build/findings"
for t in $targets; do
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    set -- "$top/fuzz/seeds/$t"
    [ -d "$top/fuzz/regressions/$t" ] && set -- "$@" "$top/fuzz/regressions/$t"
    [ -f "$top/fuzz/$t.dict" ] && set -- -dict="$top/fuzz/$t.dict" "$@"
    # The game's own files, and for the model reader the OBJ files of
    # Debian's assimp-testmodels.
    set -- "$@" "$top/data"
    [ "$t" = obj ] && [ -d /usr/share/assimp/models/OBJ ] && set -- "$@" /usr/share/assimp/models/OBJ
    echo "fuzz_$t: $seconds s"
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$corpus" "$@" 2>&1 |
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|INFO: (seed corpus|-max_total_time))|ERROR|SUMMARY|Done' || true
    # The pipe hides the fuzzer's status: a finding leaves an artifact.
    if ls "$build/findings/$t-"* > /dev/null 2>&1; then
        echo "fuzz_$t: finding in $build/findings" >&2
        exit 1
    fi
done
echo "Fuzzing found nothing."
