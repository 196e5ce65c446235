#!/bin/sh
# Script conversion by hand, as a user runs it (Migrava /D=FIXED /F=... /DIR=...): PostgreSQL code of
# the code corpus's objects repeated under new names (bench/code_scripts.py) converted to MySQL.
#   1. one script of 128 KB, 256 KB, 512 KB and 1 MB (10 MB too with MV_BENCH_BIG=1)
#   2. one script of 100, 200 and 400 functions
#   3. /F over 300, 600 and 1,200 small scripts
# Each line gives the wall time, the peak memory, MB per second and MB of memory per MB of code,
# and the time per unit against the smallest run of its figure (linear: near 1).
# Goals: at least 1 MB/s, at most 150 MB per MB, 10 MB in at most 12 times the time of 1 MB.
# With a second program (MV_BENCH_BEFORE=<other build>/bin/Migrava) each run of at most
# MV_BENCH_BEFORE_MAX bytes (default 1100000, up to the 1 MB script; a program whose time grows
# with the square of the script wants 140000) is made with both, one after the other, the outputs
# compared, and the ratio after/before is printed.
#   bench/convert-scripts.sh [build-dir]     (default: build, a RelWithDebInfo tree)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target Migrava -j "${MV_JOBS:-3}" >/dev/null
after=$build/bin/Migrava
before=${MV_BENCH_BEFORE:-}
before_max=${MV_BENCH_BEFORE_MAX:-1100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gen() { python3 "$root/bench/code_scripts.py" "$@"; }

# run <program> <source folder> <tag>: prints "seconds peak_kB". A run that ends with its totals
# counts (scripts the program could not convert are noted); any other failure stops the bench.
run() {
    rm -rf "$work/out.$3"
    if ! /usr/bin/time -f '%e %M' -o "$work/time.$3" "$1" /D=FIXED /SOURCE=PostgreSQL /TARGET=MySQL \
        "/F=$2/*.*" "/DIR=$work/out.$3" >"$work/log.$3" 2>&1; then
        total=$(grep -o 'Total: [0-9]* script(s), [0-9]* Ok, [0-9]* Failed' "$work/log.$3" | tail -1)
        [ -n "$total" ] || { echo "Migrava failed ($1): $(tail -3 "$work/log.$3")" >&2; exit 1; }
        echo "note: $total ($1)" >&2
    fi
    tail -1 "$work/time.$3"
}

# figure <name> <unit count> <source folder> <bytes> <first unit count or "">
base_rate=""
figure() {
    measured=$(run "$after" "$3" a) || exit 1
    set -- "$1" "$2" "$3" "$4" $measured
    seconds=$5 peak=$6
    mb=$(echo "$4 / 1048576" | bc -l)
    per_unit=$(echo "$seconds / $2" | bc -l)
    [ -n "$base_rate" ] || base_rate=$per_unit
    line=$(printf '%-34s %8.2f s %8.0f MB %7.2f MB/s %7.0f MB/MB %6.2f' "$1" "$seconds" \
        "$(echo "$peak / 1024" | bc -l)" "$(echo "$mb / $seconds" | bc -l)" \
        "$(echo "$peak / 1024 / $mb" | bc -l)" "$(echo "$per_unit / $base_rate" | bc -l)")
    if [ -n "$before" ] && [ "$4" -le "$before_max" ]; then
        measured=$(run "$before" "$3" b) || exit 1
        set -- $measured
        for f in "$work/out.a"/*.sql; do
            cmp -s "$f" "$work/out.b/${f##*/}" || { echo "note: ${f##*/} differs from before" >&2; break; }
        done
        line="$line   before $(printf '%8.2f s %6.0f MB  after/before %5.3f' "$1" \
            "$(echo "$2 / 1024" | bc -l)" "$(echo "$seconds / $1" | bc -l)")"
    fi
    echo "$line"
    last_seconds=$seconds
}

printf '%-34s %10s %11s %12s %12s %6s\n' run time peak speed memory "t/unit vs first"
base_rate=""
sizes="131072 262144 524288 1048576"
[ -z "${MV_BENCH_BIG:-}" ] || sizes="$sizes 10485760"
one_mb="" ten_mb=""
for size in $sizes; do
    mkdir -p "$work/s$size"
    gen bytes "$work/s$size/code.sql" "$size"
    figure "one script of $((size / 1024)) KB" "$size" "$work/s$size" "$(wc -c <"$work/s$size/code.sql")"
    case $size in
    1048576) one_mb=$last_seconds ;;
    10485760) ten_mb=$last_seconds ;;
    esac
done
[ -z "$ten_mb" ] || printf '10 MB against 1 MB: %.2f times the time (goal: at most 12)\n' \
    "$(echo "$ten_mb / $one_mb" | bc -l)"
base_rate=""
for n in 100 200 400; do
    mkdir -p "$work/f$n"
    gen functions "$work/f$n/code.sql" "$n"
    figure "one script of $n functions" "$n" "$work/f$n" "$(wc -c <"$work/f$n/code.sql")"
done
base_rate=""
for n in 300 600 1200; do
    gen files "$work/m$n" "$n"
    figure "$n small scripts" "$n" "$work/m$n" "$(cat "$work/m$n"/*.sql | wc -c)"
done
