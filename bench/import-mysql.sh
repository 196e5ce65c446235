#!/bin/bash
# The import into MySQL as a user runs it, by hand: the first MV_BENCH_TABLES (default 100) small
# tables of bench_tables.py (key, index, FK to the previous, two rows each) in the MariaDB database
# mv_bench_my100 go through Migrava /TARGET=MySQL, then `./migrava_all.sh all` loads them into a
# fresh MariaDB database, MV_BENCH_RUNS times (default 3). Prints the import's wall time each run
# and its median, the mysql client sessions the scripts start, and checks that every table's rows
# arrived (count and checksum equal to the source's).
#   bench/import-mysql.sh [build-dir]   (default: build, a RelWithDebInfo tree; the test servers
#                                        must be running: scripts/services.sh start <build-dir>)
# Passwords go to the tools only through MIGRAVA_PASSWORD and MYSQL_PWD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
services=$build/services/env.sh
[ -f "$services" ] || services=$root/build/services/env.sh
# shellcheck disable=SC1090
. "$services"
cmake --build "$build" --target Migrava -j "${MV_JOBS:-4}" >/dev/null
export MYSQL_PWD="$MV_TEST_PASSWORD" MIGRAVA_PASSWORD="$MV_TEST_PASSWORD" LANG=C
count=${MV_BENCH_TABLES:-100}
runs=${MV_BENCH_RUNS:-3}
source_db=mv_bench_my100
target_db=mv_bench_my100_dst_$$
work=$(mktemp -d)
my() { mariadb -N -B -h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$MV_TEST_USER" "$@"; }
cleanup() {
    my -e "DROP DATABASE IF EXISTS $target_db" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

python3 "$root/bench/bench_tables.py" mysql "$source_db" --rows |
    awk -v n="$count" 'NR == 1 { print; next } { if (match($0, /t[0-9][0-9][0-9][0-9]/) &&
        substr($0, RSTART + 1, 4) + 0 < n) print }' | my
# A data source whose own database is the source.
sed -n '/^\[mv_mysql\]/,/^$/p' "$ODBCINI" | sed "s/^\[mv_mysql\]/[mv_bench_my100]/; s/^Database=.*/Database=$source_db/" >"$work/odbc.ini"
cat "$ODBCINI" >>"$work/odbc.ini"
export ODBCINI=$work/odbc.ini
# Every table's rows as one text per table, summed: the same in the source and the target.
checksum() {
    local sql="" t columns
    for t in $(my -e "SELECT table_name FROM information_schema.tables WHERE table_schema = '$1' ORDER BY 1"); do
        columns=$(my -e "SELECT group_concat(column_name ORDER BY ordinal_position) FROM information_schema.columns
          WHERE table_schema = '$source_db' AND table_name = '$t'")
        sql="$sql${sql:+ UNION ALL }SELECT '$t' AS n, count(*) AS r, coalesce(sum(crc32(concat_ws('|', $columns))), 0) AS c FROM \`$1\`.\`$t\`"
    done
    my -e "SELECT count(*), sum(r), sum(c) FROM ($sql) x"
}
source_sum=$(checksum "$source_db")

printf '[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n' \
    "$MV_MYSQL_PORT" "$MV_TEST_USER" "$target_db" >"$work/bench.ini"
out=$work/out
"$build/bin/Migrava" /D=mv_bench_my100 "/U=$MV_TEST_USER" "/T=$source_db.%" /TARGET=MySQL "/DIR=$out" \
    "/INI=$work/bench.ini" /IMPS=UNIX /GCMD=migrava_all.sh >"$work/migrava.out" 2>&1 ||
    { echo "Migrava failed:" >&2; tail -5 "$work/migrava.out" >&2; exit 1; }
grep -q '^Total: .* 0 Failed' "$work/migrava.out" || { tail -5 "$work/migrava.out" >&2; exit 1; }
# Each mysql line and each mv_run of the table scripts is one client session of the import.
sessions=$(cat "$out"/*.sh | grep -c -e '^mysql ' -e '^mv_run$' || true)
times=""
for ((r = 1; r <= runs; r++)); do
    my -e "DROP DATABASE IF EXISTS $target_db; CREATE DATABASE $target_db"
    start=$(now)
    (cd "$out" && ./migrava_all.sh all >"$work/import.out" 2>&1) ||
        { echo "migrava_all.sh failed:" >&2; tail -5 "$work/import.out" >&2; exit 1; }
    ms=$((($(now) - start) / 1000000))
    times="$times $ms"
    echo "run $r: import $ms ms (load $(cut -d' ' -f1 /proc/loadavg))"
done
# shellcheck disable=SC2086
echo "$count tables: import median $(median $times) ms, $sessions mysql sessions in the scripts"
target_sum=$(checksum "$target_db")
echo "tables, rows, checksum: source $source_sum, target $target_sum"
[ "$source_sum" = "$target_sum" ] || { echo "The target differs from the source" >&2; exit 1; }
