#!/bin/sh
# Builds the benchmarks with optimisation and runs them all, with the
# machine they ran on, so that a change can be compared in the same run.
# Repetitions of different benchmarks are interleaved at random, so that a
# shared machine's slow spells fall on all of them alike.
#   tools/bench.sh [extra Google Benchmark flags]
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/deps.sh"
cmake -S "$top" -B "$top/build-bench" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$top/build-bench" --target bench -j"$(nproc)" > /dev/null
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores"
echo "commit:  $(git -C "$top" rev-parse --short HEAD)"
cd "$top/tests"
exec "$top/build-bench/bench/bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"
