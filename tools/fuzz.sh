#!/bin/sh
# Builds the fuzz programs with clang and runs each one over its seeds until
# ten million executions or the time limit, whichever comes first: CI runs
# a few seconds a target, a campaign an hour. Each target's corpus grows in
# build-fuzz/corpus/. Any finding fails the run and is left in
# build-fuzz/findings/ to become a regression file under fuzz/regressions/.
#   tools/fuzz.sh [seconds per target] [target...]
#   tools/fuzz.sh --build-only            builds the fuzz programs alone
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
build_only=false
if [ "${1:-}" = "--build-only" ]; then
    build_only=true
    shift
fi
# No target needs a display: the model reader's textures go to a null GL
# (fuzz/null_gl.cpp), and the other readers make none.
seconds=${1:-30}
[ $# -gt 0 ] && shift
targets=${*:-"bitmap stagemap tga ppm obj replay stagefile kept"}
build="$top/build-fuzz"

CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMORANT_FUZZ=ON > /dev/null
for t in $targets; do
    cmake --build "$build" --target "fuzz_$t" -j"$(nproc)" > /dev/null
done
[ "$build_only" = false ] || exit 0

export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
mkdir -p "$build/findings" "$build/logs"
rm -f "$build/logs/"*.summary

# Runs target $1 for the given time and writes its one-line summary beside
# its log.
fuzz_target() {
    t=$1
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    set -- "$top/fuzz/seeds/$t"
    [ -d "$top/fuzz/regressions/$t" ] && set -- "$@" "$top/fuzz/regressions/$t"
    [ -f "$top/fuzz/$t.dict" ] && set -- -dict="$top/fuzz/$t.dict" "$@"
    # The game's own files for the image and stage-map readers (not for the
    # replay and stage file readers, whose seeds hold solutions and stage
    # sources, nor for the model reader: the images would only make their
    # inputs large and slow).
    case $t in
    replay | obj | stagefile | kept) ;;
    *) set -- "$@" "$top/data" ;;
    esac
    # The model reader's inputs stay small, where an execution takes a tenth
    # of a millisecond instead of milliseconds: larger files, the OBJ files
    # of Debian's assimp-testmodels among them, are cut to that length.
    if [ "$t" = obj ]; then
        set -- -max_len=4096 "$@"
        [ -d /usr/share/assimp/models/OBJ ] && set -- "$@" /usr/share/assimp/models/OBJ
    fi
    log="$build/logs/$t.log"
    # The readers' own messages are closed off (-close_fd_mask=3): an hour
    # of them fills gigabytes of log. The fuzzer and the sanitizers report
    # on a copy of stderr that it keeps.
    "$build/fuzz/fuzz_$t" -runs=10000000 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$corpus" "$@" > "$log" 2>&1 || true
    echo "fuzz_$t: $(grep -m1 stat::number_of_executed_units "$log" | awk '{print $2}') executions" \
        "in at most $seconds s, $(ls "$corpus" | wc -l) files in the corpus," \
        "$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')" > "$build/logs/$t.summary"
}

# One lane a core, each taking every lanes-th target in turn: each target
# still has its full time, and the whole run takes a fraction of it.
lanes=$(nproc)
lane=0
while [ "$lane" -lt "$lanes" ]; do
    (
        k=0
        for t in $targets; do
            [ $((k % lanes)) -eq "$lane" ] && fuzz_target "$t"
            k=$((k + 1))
        done
    ) &
    lane=$((lane + 1))
done
wait

for t in $targets; do
    cat "$build/logs/$t.summary"
    # A finding leaves an artifact; a slow input alone is only reported.
    if ls "$build/findings/$t-"* 2> /dev/null | grep -qv -- "-slow-unit-"; then
        grep -E 'ERROR|SUMMARY|runtime error' "$build/logs/$t.log" >&2 || true
        echo "fuzz_$t: finding in $build/findings" >&2
        exit 1
    fi
done
echo "Fuzzing found nothing."
