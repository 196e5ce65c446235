#!/bin/bash
# Data export from MariaDB as a user gets it, by hand. Makes mv_bench_text in the test MariaDB's
# database (MV_BENCH_ROWS rows, default 200,000: text with line breaks in 10% of the rows,
# backslashes, quotes, tabs, non-ASCII and NULLs, a decimal, a date, a datetime and a blob) and runs,
# in MV_BENCH_RUNS interleaved rounds (default 3, the order turning each round):
#   program     the Migrava program, /T=mv_test.mv_bench_text /OF=CSV /TARGET=MySQL, on the data
#               source mv_mysql (the MariaDB driver as the test set-up makes it)
#   bare        a bare ODBC client over the same data source: columns bound in blocks, the same CSV
#   in-process  the exporter called inside the bench program (MVDataProcessor.so)
# Each round prints the wall times and the machine's load; the end prints the medians and the
# ratios bare/program and bare/in-process (above 1 is faster). The program's files are then loaded
# into a fresh MariaDB database by its own import script, and the checksum of every row there must
# equal the source's.
#   bench/export-mariadb.sh [build-dir]   (default: build, a RelWithDebInfo tree; the test servers
#                                          must be running: scripts/services.sh start <build-dir>)
# Passwords go to the tools only through MIGRAVA_PASSWORD, MYSQL_PWD and MV_TEST_PASSWORD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
services=$build/services/env.sh
[ -f "$services" ] || services=$root/build/services/env.sh
# shellcheck disable=SC1090
. "$services"
cmake --build "$build" --target Migrava mv_export_bench -j "${MV_JOBS:-4}" >/dev/null
export MYSQL_PWD="$MV_TEST_PASSWORD" MIGRAVA_PASSWORD="$MV_TEST_PASSWORD" LANG=C.UTF-8
rows=${MV_BENCH_ROWS:-200000}
runs=${MV_BENCH_RUNS:-3}
dsn=mv_mysql
table=mv_bench_text
work=$(mktemp -d)
target_db=mv_bench_export_$$
my() { mariadb -N -B -h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$MV_TEST_USER" "$@"; }
cleanup() {
    my -e "DROP DATABASE IF EXISTS $target_db; DROP TABLE IF EXISTS $MV_TEST_USER.$table" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s%N; }
load() { cut -d' ' -f1 /proc/loadavg; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
timed() {
    local name=$1 start; shift
    start=$(now)
    "$@" >"$work/$name.out" 2>&1 || { echo "$name failed:" >&2; tail -5 "$work/$name.out" >&2; exit 1; }
    ms=$((($(now) - start) / 1000000))
}

my "$MV_TEST_USER" <<SQL
DROP TABLE IF EXISTS $table;
CREATE TABLE $table (i int PRIMARY KEY, v varchar(60), t text, n decimal(12,2), d date, ts datetime, y blob)
  CHARACTER SET utf8mb4;
INSERT INTO $table SELECT seq,
  CASE WHEN seq % 20 = 0 THEN NULL ELSE concat('name ', seq, ' é') END,
  CASE WHEN seq % 17 = 0 THEN NULL
       WHEN seq % 10 = 0 THEN concat('line one ', seq, '\nline two, "quoted"\r\nthree \\\\\\\\ end')
       ELSE concat('C:\\\\dir\\\\', seq, '\t''single'' "double", ünïcödé ✓ 日本語 ', repeat('x', seq % 60)) END,
  seq / 7.0, date'2000-01-01' + interval (seq % 9000) day, timestamp'2000-01-01 00:00:00' + interval seq second,
  CASE WHEN seq % 13 = 0 THEN NULL ELSE unhex(concat(md5(seq), '005c0a0d22')) END
  FROM seq_1_to_$rows;
SQL
# Every row's text (NULL and '' told apart), summed as 32-bit pieces of its md5, with the count.
checksum() {
    my "$1" -e "SELECT concat(count(*), ' ', coalesce(sum(conv(substr(md5(concat_ws('|', i, coalesce(v, '\\\\N'),
      coalesce(t, '\\\\N'), n, d, ts, coalesce(hex(y), '\\\\N'))), 1, 8), 16, 10)), 0)) FROM $table"
}
source_sum=$(checksum "$MV_TEST_USER")

printf '[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n' \
    "$MV_MYSQL_PORT" "$MV_TEST_USER" "$target_db" >"$work/bench.ini"
program() {
    rm -rf "$work/program" && mkdir -p "$work/program"
    timed program "$build/bin/Migrava" "/D=$dsn" "/U=$MV_TEST_USER" "/T=$MV_TEST_USER.$table" /TARGET=MySQL /OF=CSV \
        "/DIR=$work/program" "/INI=$work/bench.ini" /IMPS=UNIX /GCMD=migrava_all.sh
    grep -q '^Total: .* 0 Failed' "$work/program.out" ||
        { echo "Migrava failed:" >&2; tail -5 "$work/program.out" >&2; exit 1; }
}
bare() { timed bare "$build/bin/mv_export_bench" bare "$dsn" "$table" "$work/bare.csv"; }
inprocess() {
    rm -rf "$work/inprocess" && mkdir -p "$work/inprocess"
    timed inprocess "$build/bin/mv_export_bench" migrava "$dsn" "$table" MySQL "$work/inprocess"
}

declare -A times
order=(program bare inprocess)
echo "$rows rows, $runs rounds; load at start $(load)"
for ((r = 0; r < runs; r++)); do
    line="round $((r + 1)):"
    for ((k = 0; k < ${#order[@]}; k++)); do
        name=${order[$(((k + r) % ${#order[@]}))]}
        "$name"
        times[$name]="${times[$name]:-} $ms"
        line="$line $name ${ms} ms (load $(load));"
    done
    echo "$line"
done
for name in "${order[@]}"; do
    # shellcheck disable=SC2086
    printf '%-10s median %6s ms\n' "$name" "$(median ${times[$name]})"
done
# shellcheck disable=SC2086
p=$(median ${times[program]}) b=$(median ${times[bare]}) x=$(median ${times[inprocess]})
python3 -c "print('bare / program: %.2f   bare / in-process: %.2f   (goal: at least 0.9)' % ($b / max($p, 1), $b / max($x, 1)))"
echo "load at end $(load)"

# The program's files, loaded back by its own import script into a fresh database.
my -e "CREATE DATABASE $target_db"
(cd "$work/program" && ./migrava_all.sh all >"$work/import.out" 2>&1) ||
    { echo "migrava_all.sh failed:" >&2; tail -5 "$work/import.out" >&2; exit 1; }
target_sum=$(checksum "$target_db")
echo "checksum: source $source_sum, loaded back $target_sum"
[ "$source_sum" = "$target_sum" ] || { echo "The loaded data differs from the source" >&2; exit 1; }
