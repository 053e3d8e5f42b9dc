#!/bin/sh
# A long fuzzing campaign, run by hand outside CI: each target until ten
# million executions or the time limit, whichever comes first, keeping its
# corpus in build-fuzz/corpus/. Prints executions, corpus size and coverage.
#   tools/fuzz-campaign.sh [seconds per target] [target...]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
seconds=${1:-3600}
[ $# -gt 0 ] && shift
targets=${*:-"bitmap stagemap tga ppm obj"}
build="$top/build-fuzz"
CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREMORANT_FUZZ=ON > /dev/null
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
mkdir -p "$build/findings" "$build/campaign"
for t in $targets; do
    cmake --build "$build" --target "fuzz_$t" -j"$(nproc)" > /dev/null
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    set -- "$top/fuzz/seeds/$t" "$top/data"
    [ -d "$top/fuzz/regressions/$t" ] && set -- "$@" "$top/fuzz/regressions/$t"
    [ "$t" = obj ] && [ -d /usr/share/assimp/models/OBJ ] && set -- "$@" /usr/share/assimp/models/OBJ
    [ -f "$top/fuzz/$t.dict" ] && set -- -dict="$top/fuzz/$t.dict" "$@"
    log="$build/campaign/$t.log"
    "$build/fuzz/fuzz_$t" -runs=10000000 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "$corpus" "$@" > "$log" 2>&1 || true
    echo "$t: $(grep -m1 stat::number_of_executed_units "$log" | awk '{print $2}') executions," \
        "$(ls "$corpus" | wc -l) corpus files," \
        "$(grep -E '^#[0-9]+' "$log" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+')," \
        "findings: $(ls "$build/findings" | grep -c "^$t-" || true)"
done
