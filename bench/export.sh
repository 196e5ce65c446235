#!/bin/bash
# Data export speed and memory as a user gets them, by hand. Makes mv_bench_text on the test
# PostgreSQL (MV_BENCH_ROWS rows, default 1,000,000: text with line breaks in 10% of the rows,
# backslashes, quotes, tabs, non-ASCII and NULLs, a numeric, a date, a timestamp and a bytea) and
# runs, in MV_BENCH_RUNS interleaved rounds (default 3, the order turning each round):
#   program     the Migrava program, /T=public.mv_bench_text /OF=CSV, on the data source mv_pg_default
#               (psqlODBC without hand-tuning, as the README makes it)
#   bare        a bare ODBC client over the same data source: columns bound in blocks, the same CSV
#   isql        `isql -b` over the same data source
#   in-process  the exporter called inside the bench program (MVDataProcessor.so), as before
# Each round prints the wall times, the machine's load and the peak memory (max RSS) of each; the
# end prints the medians and the ratios program/bare and program/isql (above 1 is faster). The
# program's CSV is then loaded into a fresh database by its own import script, and the checksum of
# every row there must equal the source's.
#   bench/export.sh [build-dir]     (default: build, a RelWithDebInfo tree; the test servers must be
#                                    running: scripts/services.sh start <build-dir>)
# Passwords go to the tools only through MIGRAVA_PASSWORD, PGPASSWORD and MV_TEST_PASSWORD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# shellcheck disable=SC1091
. "$build/services/env.sh"
cmake --build "$build" --target Migrava mv_export_bench -j "${MV_JOBS:-4}" >/dev/null
export PGPASSWORD="$MV_TEST_PASSWORD" MIGRAVA_PASSWORD="$MV_TEST_PASSWORD" LANG=C.UTF-8
rows=${MV_BENCH_ROWS:-1000000}
runs=${MV_BENCH_RUNS:-3}
dsn=mv_pg_default
table=mv_bench_text
work=$(mktemp -d)
target_db=mv_bench_export_$$
pg() { psql -w -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" "$@"; }
cleanup() {
    pg -d "$MV_TEST_USER" -c "DROP DATABASE IF EXISTS $target_db" >/dev/null 2>&1 || true
    pg -d "$MV_TEST_USER" -c "DROP TABLE IF EXISTS $table" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s%N; }
load() { cut -d' ' -f1 /proc/loadavg; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Runs a command under /usr/bin/time; sets ms and kb (peak RSS) and keeps its output in $work/$1.out.
timed() {
    local name=$1 start; shift
    start=$(now)
    /usr/bin/time -f %M -o "$work/$name.peak" "$@" >"$work/$name.out" 2>&1 ||
        { echo "$name failed:" >&2; tail -5 "$work/$name.out" >&2; exit 1; }
    ms=$((($(now) - start) / 1000000)) kb=$(tail -1 "$work/$name.peak")
}

pg -d "$MV_TEST_USER" <<SQL
SET client_min_messages = warning;
DROP TABLE IF EXISTS $table;
CREATE TABLE $table (i int PRIMARY KEY, v varchar(60), t text, n numeric(12,2), d date, ts timestamp, y bytea);
INSERT INTO $table SELECT g,
  CASE WHEN g % 20 = 0 THEN NULL ELSE 'name ' || g || ' é' END,
  CASE WHEN g % 17 = 0 THEN NULL
       WHEN g % 10 = 0 THEN 'line one ' || g || E'\nline two, "quoted"\r\nthree \\\\ end'
       ELSE 'C:\\dir\\' || g || E'\t''single'' "double", ünïcödé ✓ 日本語 ' || repeat('x', g % 60) END,
  g / 7.0, date '2000-01-01' + g % 9000, timestamp '2000-01-01' + g * interval '1 second',
  CASE WHEN g % 13 = 0 THEN NULL ELSE decode(md5(g::text) || '005c0a0d22', 'hex') END
  FROM generate_series(1, $rows) g;
ANALYZE $table;
SQL
# Every row's text (NULL and '' told apart), summed as 32-bit pieces of its md5, with the count.
checksum() {
    pg -d "$1" -c "SELECT count(*) || ' ' || coalesce(sum(('x' || substr(md5(r::text), 1, 8))::bit(32)::bigint), 0)
      FROM (SELECT ROW(i, v, t, n, d, ts, y) AS r FROM public.$table) s"
}
source_sum=$(checksum "$MV_TEST_USER")

printf '[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n' \
    "$MV_PG_PORT" "$MV_TEST_USER" "$target_db" >"$work/bench.ini"
program() {
    rm -rf "$work/program" && mkdir -p "$work/program"
    timed program "$build/bin/Migrava" "/D=$dsn" "/U=$MV_TEST_USER" "/T=public.$table" /TARGET=PostgreSQL /OF=CSV \
        "/DIR=$work/program" "/INI=$work/bench.ini" /IMPS=UNIX /GCMD=migrava_all.sh
    grep -q '^Total: .* 0 Failed' "$work/program.out" ||
        { echo "Migrava failed:" >&2; tail -5 "$work/program.out" >&2; exit 1; }
}
bare() { timed bare "$build/bin/mv_export_bench" bare "$dsn" "$table" "$work/bare.csv"; }
# isql logs in with the data source's user and PGPASSWORD from the environment.
# shellcheck disable=SC2016
isql_run() { timed isql sh -c 'echo "select * from $1" | isql -b -d, -x0x0a "$2" "$3" >"$4"' \
    isql "$table" "$dsn" "$MV_TEST_USER" "$work/isql.csv"; }
inprocess() {
    rm -rf "$work/inprocess" && mkdir -p "$work/inprocess"
    timed inprocess "$build/bin/mv_export_bench" migrava "$dsn" "$table" PostgreSQL "$work/inprocess"
}

declare -A times peaks
order=(program bare isql inprocess)
echo "$rows rows, $runs rounds; load at start $(load)"
for ((r = 0; r < runs; r++)); do
    line="round $((r + 1)):"
    for ((k = 0; k < ${#order[@]}; k++)); do
        name=${order[$(((k + r) % ${#order[@]}))]}
        case $name in
            isql) isql_run ;;
            *) "$name" ;;
        esac
        times[$name]="${times[$name]:-} $ms" peaks[$name]="${peaks[$name]:-} $kb"
        line="$line $name ${ms} ms ${kb} kB (load $(load));"
    done
    echo "$line"
done
for name in "${order[@]}"; do
    # shellcheck disable=SC2086
    printf '%-10s median %6s ms, peak %7s kB\n' "$name" "$(median ${times[$name]})" "$(median ${peaks[$name]})"
done
# shellcheck disable=SC2086
p=$(median ${times[program]}) b=$(median ${times[bare]}) i=$(median ${times[isql]}) x=$(median ${times[inprocess]})
python3 -c "print('program / bare: %.2f   program / isql: %.2f   bare / isql: %.2f   in-process / bare: %.2f' %
  ($b / max($p, 1), $i / max($p, 1), $i / max($b, 1), $b / max($x, 1)))"
echo "load at end $(load)"

# The program's CSV, loaded back by its own import script into a fresh database.
pg -d "$MV_TEST_USER" -c "CREATE DATABASE $target_db" >/dev/null
(cd "$work/program" && ./migrava_all.sh all >"$work/import.out" 2>&1) ||
    { echo "migrava_all.sh failed:" >&2; tail -5 "$work/import.out" >&2; exit 1; }
target_sum=$(checksum "$target_db")
echo "checksum: source $source_sum, loaded back $target_sum"
[ "$source_sum" = "$target_sum" ] || { echo "The loaded CSV differs from the source" >&2; exit 1; }
