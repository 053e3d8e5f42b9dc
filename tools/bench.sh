#!/bin/sh
# Builds the benchmarks with optimisation and runs them all, with the
# machine they ran on and its load, so that a change can be compared in
# the same run. Repetitions of different benchmarks are interleaved at
# random, so that a shared machine's slow spells fall on all of them alike.
# Where both OBJ readers ran, their median throughputs are compared at the
# end, per input and huge-page setting.
#   tools/bench.sh [extra Google Benchmark flags]
#   tools/bench.sh --benchmark_filter='glmReadOBJ|tinyobj'   # the readers only
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build-bench" --target bench -j"$(nproc)" > /dev/null
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo "commit:  $(git -C "$top" rev-parse --short HEAD)"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) before"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
cd "$top/tests"
"$top/build-bench/bench/bench" --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@" | tee "$out"
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) after"
# Median MB/s of CPU time (Google Benchmark's M is 2^20 bytes), and the spread
# from the slowest to the fastest repetition.
awk '
function mbs(s) { sub(/.*bytes_per_second=/, "", s); v = s + 0; if (s ~ /G\/s/) v *= 1024; if (s ~ /k\/s/) v /= 1024; return v }
/^(glmReadOBJ|tinyobj)\/.*_(median|min|max) / {
    split($1, part, "/"); stat = $1; sub(/.*_/, "", stat)
    key = part[2] "/" part[3]; value[part[1], key, stat] = mbs($0); keys[key] = 1
}
END {
    header = 0
    for (key in keys) {
        if (!((("glmReadOBJ", key, "median") in value) && (("tinyobj", key, "median") in value))) continue
        if (!header++) printf "\n%-22s %26s %26s %7s\n", "input/setting", "glmReadOBJ MB/s (spread)", "tinyobj MB/s (spread)", "ratio"
        g = value["glmReadOBJ", key, "median"]; t = value["tinyobj", key, "median"]
        printf "%-22s %8.0f (%5.0f-%5.0f)     %8.0f (%5.0f-%5.0f)     %6.2f\n", key, g,
            value["glmReadOBJ", key, "min"], value["glmReadOBJ", key, "max"], t,
            value["tinyobj", key, "min"], value["tinyobj", key, "max"], g / t
    }
}' "$out"
