#!/bin/sh
# Parser scaling by hand: parses 1 MB and 10 MB INSERT scripts, once as one line and once with a
# line break after each row, and prints seconds per MB and peak memory of each run.
# Linear time means: one-line and multi-line times within a factor of 2, and 10 MB at most 12
# times 1 MB. Then parses and serialises 1 MB and 10 MB scripts of short statements in process and
# prints MB per second and peak memory (goals: at least 1 MB/s, at most 150 MiB per MB).
#   bench/parser_scale.sh [build-dir]     (default: build, a RelWithDebInfo tree)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target mv_parse_bench -j "${MV_JOBS:-4}" >/dev/null
bench=$build/bin/mv_parse_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One INSERT of rows up to the size; $3 is the row separator's line break ("" or "\n").
make_script() {
    python3 - "$1" "$2" "$3" <<'PY'
import sys
path, size, brk = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1"
parts = ["INSERT INTO customers (id, name, city, total, since) VALUES"]
n, length = 0, len(parts[0])
while length < size:
    n += 1
    row = "%s(%d, 'Customer %d', 'City ''%d''', %d.%02d, '2024-01-%02d')" % (
        "\n" if brk else " ", n, n, n % 97, n * 7, n % 100, n % 28 + 1)
    if n > 1:
        row = "," + row
    parts.append(row)
    length += len(row)
parts.append(";\n")
open(path, "w").write("".join(parts))
PY
}

# Runs the parser three times on a file and prints the median run; $3: 1 when the text is broken.
run_script() {
    for run in 1 2 3; do
        "$bench" "$2" || [ "$3" = 1 ]
    done | sort -k2 -n | sed -n 2p >"$work/median"
    set -- "$1" $(cat "$work/median") "$3"
    [ "$5" = 0 ] || [ "$7" = 1 ] || echo "warning: $1 has $5 unexpected token(s)" >&2
    printf '%-22s %10s %9s %10.3f %11.1f\n' "$1" "$2" "$3" "$(echo "$3 / ($2 / 1048576)" | bc -l)" \
        "$(echo "$4 / 1024" | bc -l)"
    seconds=$3
}

printf '%-22s %10s %9s %10s %11s\n' script bytes seconds "s per MB" "peak MiB"
for mb in 1 10; do
    for lines in 0 1; do
        name=${mb}MB-$( [ "$lines" = 1 ] && echo multi-line || echo one-line )
        make_script "$work/$name.sql" $((mb * 1048576)) "$lines"
        run_script "$name" "$work/$name.sql" 0
        eval "t_${mb}_${lines}=$seconds"
    done
done
# A text that opens a comment it never closes, again and again: each opener must not rescan the rest.
python3 -c 'import sys; open(sys.argv[1], "w").write("SELECT 1" + " /* x" * 262144)' "$work/comments.sql"
run_script "1MB-unclosed-comments" "$work/comments.sql" 1
echo
echo "one-line / multi-line, 1 MB:  $(echo "scale=2; $t_1_0 / $t_1_1" | bc)"
echo "one-line / multi-line, 10 MB: $(echo "scale=2; $t_10_0 / $t_10_1" | bc)"
echo "10 MB / 1 MB, one-line:       $(echo "scale=2; $t_10_0 / $t_1_0" | bc)"
echo "10 MB / 1 MB, multi-line:     $(echo "scale=2; $t_10_1 / $t_1_1" | bc)"

# Parse plus serialise of short statements, as a conversion of a whole script runs them.
echo
printf '%-22s %10s %9s %8s %11s %12s\n' script bytes seconds "MB/s" "peak MiB" "MiB per MB"
for mb in 1 10; do
    python3 -c 'import sys
n, size, out = 0, int(sys.argv[2]), []
total = 0
while total < size:
    line = "UPDATE t SET a = %d, b = \x27x%d\x27 WHERE id = %d;\n" % (n, n, n)
    out.append(line); total += len(line); n += 1
open(sys.argv[1], "w").write("".join(out))' "$work/short-$mb.sql" $((mb * 1048576))
    for run in 1 2 3; do "$bench" "$work/short-$mb.sql" Ansi 11 --serial; done | sort -k2 -n | sed -n 2p >"$work/median"
    set -- $(cat "$work/median")
    printf '%-22s %10s %9s %8.2f %11.1f %12.1f\n' "${mb}MB-short-statements" "$1" "$2" \
        "$(echo "($1 / 1048576) / $2" | bc -l)" "$(echo "$3 / 1024" | bc -l)" \
        "$(echo "($3 / 1024) / ($1 / 1048576)" | bc -l)"
done
