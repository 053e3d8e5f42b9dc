#!/bin/sh
# One read of a model in a fresh process, as a program that loads one model
# pays for it: glmReadOBJ (bench/read_once_glm) against tinyobjloader
# (bench/read_once_tinyobj), each started anew for every read, timed whole
# (start-up, read, release and exit) by bench/run_measured: wall time, user
# and system CPU time, peak resident memory. Built with optimisation in
# build-bench, as tools/bench.sh builds the in-process benchmark.
#
# Inputs, generated once into $TMPDIR (or /tmp) by the benchmark's own
# generator (bench/make_obj_inputs): the grid (166 MB of v/vt/vn faces),
# the groups file (thousands of groups and materials), and three scan-like
# meshes of about 3.5 MB, the size of model programs load most: with
# normals (vn), with texture coordinates (vt), and plain; and a file of one
# triangle, which with bench/empty_main (a C program that does nothing)
# shows what start-up alone costs.
#
# Every file is read once by each reader first, uncounted, so that the page
# cache holds it. Then each round runs every reader on every input, and
# each start-up case five times, in a new random order each round, so that a
# shared machine's slow spells fall on all of them alike. Each reader's
# output (counts and sums of what it read) must be the same in every run.
# BASE, another build of read_once_glm (say of an earlier commit, copied
# out of its build-bench), joins the rounds as "glm-base", start-up cases
# included, to compare two versions of the reader in one run.
#   tools/bench_read.sh [ROUNDS [BASE]]     (ROUNDS 9 by default)
set -e
rounds=${1:-9}
base=${2:+$(cd "$(dirname "$2")" && pwd)/$(basename "$2")}
readers="glm tinyobj"
[ -z "$base" ] || readers="glm glm-base tinyobj"
startups=5
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-bench"
"$top/tools/deps.sh" play test
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" -j"$(nproc)" \
    --target make_obj_inputs read_once_glm read_once_tinyobj empty_main run_measured > /dev/null
bin="$build/bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_obj_inputs" > "$work/inputs"
path_of() { awk -v name="$1" '$1 == name { print $2 }' "$work/inputs"; }
grid=$(path_of grid)
groups=$(path_of groups)
mesh_vn=$(path_of mesh_normals)
mesh_vt=$(path_of mesh_texcoords)
mesh_v=$(path_of mesh_plain)
inputs="grid groups mesh_vn mesh_vt mesh_v"
triangle="$(dirname "$grid")/tremorant_bench_triangle.obj"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n' > "$triangle"

program_of() {
    case $1 in
    glm) echo "$bin/read_once_glm" ;;
    glm-base) echo "$base" ;;
    tinyobj) echo "$bin/read_once_tinyobj" ;;
    empty) echo "$bin/empty_main" ;;
    esac
}
file_of() {
    case $1 in
    grid) echo "$grid" ;;
    groups) echo "$groups" ;;
    mesh_vn) echo "$mesh_vn" ;;
    mesh_vt) echo "$mesh_vt" ;;
    mesh_v) echo "$mesh_v" ;;
    triangle) echo "$triangle" ;;
    esac
}

echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(nproc) cores, kernel $(uname -r)"
echo "commit:  $(git -C "$top" rev-parse --short HEAD)$(git -C "$top" diff --quiet HEAD -- 2>/dev/null || echo ' (with changes)')"
echo "rounds:  $rounds (start-up cases $startups times a round)"
[ -z "$base" ] || echo "base:    $base (glm-base)"
for input in $inputs triangle; do
    printf '%-9s %s, %s bytes\n' "$input:" "$(file_of $input)" "$(wc -c < "$(file_of $input)")"
done

# The uncounted first reads, whose output every later run must repeat.
echo
echo "what each reader read:"
for input in $inputs triangle; do
    for reader in $readers; do
        "$bin/run_measured" "$work/expected.$reader.$input" "$(program_of $reader)" "$(file_of $input)" > /dev/null
        printf '  %-9s %-8s %s\n' "$reader" "$input" "$(paste -sd'|' "$work/expected.$reader.$input" | sed 's/|/; /g')"
    done
done
"$bin/run_measured" "$work/expected.empty.none" "$bin/empty_main" > /dev/null
for input in $inputs triangle; do
    [ -z "$base" ] || cmp -s "$work/expected.glm.$input" "$work/expected.glm-base.$input" ||
        { echo "bench_read.sh: glm and glm-base read $input differently" >&2; exit 1; }
done

echo
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) before"
: > "$work/results"
round=1
while [ "$round" -le "$rounds" ]; do
    {
        for input in $inputs; do
            for reader in $readers; do
                echo "$reader $input"
            done
        done
        i=1
        while [ "$i" -le "$startups" ]; do
            for reader in $readers; do
                echo "$reader triangle"
            done
            echo "empty none"
            i=$((i + 1))
        done
    } | shuf > "$work/order"
    while read -r reader input; do
        if [ "$input" = none ]; then
            set -- "$bin/empty_main"
        else
            set -- "$(program_of "$reader")" "$(file_of "$input")"
        fi
        figures=$("$bin/run_measured" "$work/output" "$@" < /dev/null)
        cmp -s "$work/output" "$work/expected.$reader.$input" ||
            { echo "bench_read.sh: $reader on $input read something else this time" >&2; exit 1; }
        echo "$reader $input $figures $round" >> "$work/results"
    done < "$work/order"
    round=$((round + 1))
done
echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 min) after"

# Median, lowest and highest of column $3 (3 wall, 4 user, 5 system, 6 peak
# RSS; 7 is the round) of the runs of reader $1 on input $2.
stats() {
    awk -v r="$1" -v i="$2" -v c="$3" '$1 == r && $2 == i { print $c }' "$work/results" | sort -g |
        awk -f "$top/tools/median.awk" | cut -d' ' -f1-3
}
cell() { # median (lowest-highest), with $2 decimals
    stats "$1" "$3" "$4" | awk -v d="$2" '{ printf "%." d "f (%." d "f-%." d "f)", $1, $2, $3 }'
}
median() { stats "$1" "$2" "$3" | cut -d' ' -f1; }

echo
echo "Per input: median (lowest-highest) of $rounds runs; ms, peak RSS in KB."
for input in $inputs; do
    echo
    echo "$input"
    printf '  %-9s %-22s %-20s %-20s %s\n' reader "wall ms" "user ms" "system ms" "peak RSS KB"
    for reader in $readers; do
        printf '  %-9s %-22s %-20s %-20s %s\n' "$reader" "$(cell $reader 1 $input 3)" "$(cell $reader 0 $input 4)" \
            "$(cell $reader 0 $input 5)" "$(cell $reader 0 $input 6)"
    done
    awk -v gw="$(median glm $input 3)" -v tw="$(median tinyobj $input 3)" \
        -v gu="$(median glm $input 4)" -v tu="$(median tinyobj $input 4)" \
        'BEGIN { printf "  tinyobj/glm: wall %.2f, user CPU %.2f\n", tw / gw, tu / gu }'
    # The two readers round by round: each round ran both on this input,
    # close together in time, so the ratio of their walls is less moved by
    # a shared machine's load than the ratio of the medians.
    awk -v i="$input" '
        $2 == i && $1 == "glm" { g[$7] = $3 }
        $2 == i && $1 == "tinyobj" { b[$7] = $3 }
        END { for (r in g) print b[r] / g[r], (b[r] > g[r]) }' "$work/results" | sort -g |
        awk -f "$top/tools/median.awk" | awk '{ printf "  tinyobj/glm wall, round by round: median %.2f (%.2f-%.2f)\n", $1, $2, $3 }'
    # The model's records as the library keeps them: the arrays of
    # vertices, normals and texture coordinates (slot 0 included), 56 bytes
    # a triangle and 4 in its group's list; the names and materials are
    # left out. The peak beyond them is the program and the reading.
    awk -v rss="$(median glm $input 6)" '
        /^vertices/ { v = $2; n = $4; t = $6; tri = $8 }
        END {
            bytes = 12 * (v + 1) + (n ? 12 * (n + 1) : 0) + (t ? 8 * (t + 1) : 0) + 60 * tri
            printf "  glm records %.0f KB; peak RSS %.0f KB, records + %.0f KB\n", bytes / 1024, rss, rss - bytes / 1024
        }' "$work/expected.glm.$input"
    [ -z "$base" ] || awk -v gw="$(median glm $input 3)" -v bw="$(median glm-base $input 3)" \
        -v gu="$(median glm $input 4)" -v bu="$(median glm-base $input 4)" \
        'BEGIN { printf "  glm-base/glm: wall %.2f, user CPU %.2f\n", bw / gw, bu / gu }'
    # The two builds of the reader round by round: each round ran both on
    # this input, so the ratio of their walls is little moved by the load.
    [ -z "$base" ] || awk -v i="$input" '
        $2 == i && $1 == "glm" { g[$7] = $3 }
        $2 == i && $1 == "glm-base" { b[$7] = $3 }
        END { for (r in g) print b[r] / g[r], (b[r] > g[r]) }' "$work/results" | sort -g |
        awk -f "$top/tools/median.awk" | awk '{ printf "  glm-base/glm wall, round by round: median %.3f " \
            "(%.3f-%.3f); glm faster in %d of %d rounds\n", $1, $2, $3, $5, $4 }'
done

echo
echo "Start-up: one triangle, and a C program that does nothing; median (lowest-highest) of $((rounds * startups)) runs."
printf '  %-18s %-20s %-20s %-20s %-22s %s\n' program "wall ms" "user ms" "system ms" "peak RSS KB" "libraries"
for reader in $readers empty; do
    input=triangle
    [ $reader = empty ] && input=none
    program=$(program_of $reader)
    # Shared objects whose initialisers the dynamic loader ran (itself and
    # the C library included), and the lines ldd prints (the vDSO too).
    set -- "$program"
    [ $input = none ] || set -- "$program" "$triangle"
    loaded=$(LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:')
    printf '  %-18s %-20s %-20s %-20s %-22s %s loaded, %s ldd lines\n' "$reader" \
        "$(cell $reader 2 $input 3)" "$(cell $reader 2 $input 4)" "$(cell $reader 2 $input 5)" \
        "$(cell $reader 0 $input 6)" "$loaded" "$(ldd "$program" | wc -l)"
done
echo
for reader in $readers; do
    echo "libraries $reader links: $(ldd "$(program_of $reader)" | awk '{ print $1 }' | sed 's/\.so.*//' | paste -sd' ')"
done
