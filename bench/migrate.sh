#!/bin/bash
# A whole migration by hand, MySQL to PostgreSQL: the table mv_bench_rows (MV_BENCH_BIG_ROWS rows,
# default 2,000,000) and the 1,000 small tables of bench_tables.py (key, index, FK to the previous,
# two rows each) in the MariaDB database mv_bench (made when missing or of another size) go to
# PostgreSQL by Migrava plus migrava_all.sh and by pgloader, each into a fresh database, for the
# big table (big), the first 100 small tables (small100), all 1,000 (small) and everything (all),
# each set Migrava then pgloader, one after the other. Prints the wall times (export, import, total), the ratios to pgloader (goal: at most 0.5
# on the big table, 1.0 on the small tables), the peak memory of Migrava and of pgloader, and the big table's checksum in
# the source and in both targets.
#   bench/migrate.sh [build-dir]     (default: build, a RelWithDebInfo tree; the test servers must
#                                     be running: scripts/services.sh start <build-dir>)
#   MV_BENCH_SETS="big small100 small all"   the sets to run (default: big small100 small)
#   MV_BENCH_PART_SIZE=64M           the export's DATAFILE_PART_SIZE: the big table's parts load side by
#                                    side (empty: one data file, loaded in the table's one session)
#   MV_PGLOADER_HEAP_MB=4096         pgloader's heap (a failed pgloader run leaves its figures "failed")
#   MV_BENCH_PG_BIN=/usr/lib/postgresql/15/bin   a [postgre] bin folder for the import scripts
#                                    (default: none, as a user runs it: Migrava picks psql itself
#                                    where the psql on PATH is Debian's wrapper)
# Passwords go to the tools only through MIGRAVA_PASSWORD, PGPASSWORD and MYSQL_PWD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
services=$build/services/env.sh
[ -f "$services" ] || services=$root/build/services/env.sh
# shellcheck disable=SC1090
. "$services"
command -v pgloader >/dev/null || { echo "pgloader is missing: apt-get install pgloader" >&2; exit 1; }
cmake --build "$build" --target Migrava -j "${MV_JOBS:-4}" >/dev/null
export PGPASSWORD="$MV_TEST_PASSWORD" MYSQL_PWD="$MV_TEST_PASSWORD" MIGRAVA_PASSWORD="$MV_TEST_PASSWORD"
export LANG=C
work=$(mktemp -d)
# The databases made, one a line: fresh runs in a command substitution, whose variables are lost.
cleanup() {
    local db
    for db in $(cat "$work/databases" 2>/dev/null); do
        psql -w -X -q -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" -d "$MV_TEST_USER" \
            -c "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
pg() { local db=$1; shift; psql -w -X -q -A -t -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" -d "$db" "$@"; }
my() { mariadb -N -B -h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$MV_TEST_USER" "$@"; }
now() { date +%s%N; }
ms() { echo $((($(now) - $1) / 1000000)); }
# Runs a command under /usr/bin/time; its peak RSS in kB goes to the file named first.
peak() { local file=$1; shift; /usr/bin/time -f %M -o "$file" "$@"; }

# The source, made when missing.
tables=$(my -e "SELECT count(*) FROM information_schema.tables WHERE table_schema = 'mv_bench'")
big_rows=${MV_BENCH_BIG_ROWS:-2000000}
rows=$(my -e "SELECT count(*) FROM mv_bench.mv_bench_rows" 2>/dev/null || echo 0)
if [ "$tables" -lt 1001 ] || [ "${rows:-0}" -ne "$big_rows" ]; then
    echo "Making the source database mv_bench on MariaDB..."
    python3 "$root/bench/bench_tables.py" mysql mv_bench --rows | my
    my mv_bench <<SQL
CREATE TABLE mv_bench_rows (i int PRIMARY KEY, b bigint, n numeric(12,2), v varchar(40), t text,
  d date, ts datetime, f boolean, y blob);
INSERT INTO mv_bench_rows SELECT seq, seq * 1000003, seq / 7.0, concat('name ', seq),
  concat(repeat('text, "q" ', 10), seq), date'2000-01-01' + interval (seq % 9000) day,
  timestamp'2000-01-01 00:00:00' + interval seq second, seq % 2 = 0, unhex(md5(seq))
  FROM seq_1_to_$big_rows;
SQL
fi
# What one session of a psql costs (start, login, an empty statement, exit): the one the
# scripts call, found in a first small run, each table's script one such session.
pg_bin=${MV_BENCH_PG_BIN-}
psql_session() {
    local psql_tool=$1 start
    start=$(now)
    for _ in $(seq 20); do
        "$psql_tool" -w -X -q -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" -d "$MV_TEST_USER" -c '' >/dev/null
    done
    echo "$psql_tool: $(($(ms "$start") / 20)) ms a session (load $(cut -d' ' -f1 /proc/loadavg))"
}

# The data file part size of the export (DATAFILE_PART_SIZE): a table's parts load side by side.
part_size=${MV_BENCH_PART_SIZE-64M}

# A data source whose own database is mv_bench.
sed -n '/^\[mv_mysql\]/,/^$/p' "$ODBCINI" | sed 's/^\[mv_mysql\]/[mv_bench_my]/; s/^Database=.*/Database=mv_bench/' >"$work/odbc.ini"
export ODBCINI=$work/odbc.ini

# One canonical text per row (exact decimals, ISO dates, booleans 0/1, hex binary), summed as
# 32-bit pieces of each row's md5, with the row count.
source_sum=$(my mv_bench -e "SELECT concat(count(*), ' ', cast(sum(conv(substr(md5(concat_ws('|', i, b, n, v, t, d,
  date_format(ts, '%Y-%m-%d %H:%i:%s'), f + 0, hex(y))), 1, 8), 16, 10)) AS decimal(30, 0))) FROM mv_bench_rows")
target_sum() {
    local db=$1 schema
    schema=$(pg "$db" -c "SELECT schemaname FROM pg_tables WHERE tablename = 'mv_bench_rows'")
    pg "$db" -c "SELECT count(*) || ' ' || sum(('x' || substr(md5(concat_ws('|', i, b, n, v, t, d,
      to_char(ts, 'YYYY-MM-DD HH24:MI:SS'), f::int, upper(encode(y, 'hex')))), 1, 8))::bit(32)::bigint)
      FROM \"$schema\".mv_bench_rows"
}
# The small tables of a set (a name pattern): their count, rows and a sum of 32-bit pieces of each
# row's md5 over its id, name and amount.
small_source_sum() {
    local regex=$1 query
    query=$(my -e "SELECT table_name FROM information_schema.tables WHERE table_schema = 'mv_bench'
      AND table_name REGEXP '$regex'" | awk 'NR > 1 { printf " UNION ALL " }
      { printf "SELECT %d AS t, count(*) AS n, coalesce(sum(conv(substr(md5(concat_ws(\"|\", id, name, amount)), 1, 8), 16, 10)), 0) AS h FROM `%s`", NR, $1 }')
    my mv_bench -e "SELECT concat(count(*), ' ', sum(n), ' ', cast(sum(h) AS decimal(30, 0))) FROM ($query) s"
}
small_target_sum() {
    pg "$1" -c "SELECT count(*) || ' ' || sum(n) || ' ' || sum(h) FROM (
      SELECT (xpath('/row/n/text()', x))[1]::text::bigint AS n, (xpath('/row/h/text()', x))[1]::text::bigint AS h
      FROM (SELECT query_to_xml(format('SELECT count(*) AS n, coalesce(sum((''x'' || substr(md5(concat_ws(''|'',
        id, name, amount)), 1, 8))::bit(32)::bigint), 0) AS h FROM %I.%I', schemaname, tablename), false, true, '') AS x
        FROM pg_tables WHERE tablename ~ '$2') q) r"
}
fresh() {
    local db=mv_bench_$1_$$
    echo "$db" >>"$work/databases"
    pg "$MV_TEST_USER" -c "CREATE DATABASE $db" >/dev/null
    echo "$db"
}

# Migrava: export and scripts, then the import into a fresh database. Sets m_export m_import
# m_total m_peak m_db.
migrava() {
    local set=$1 tables=$2 out=$work/mv_$1
    m_db=$(fresh "mv_$set")
    mkdir -p "$out"
    printf '[common]\nimport_system=UNIX\n[data]\ndatafile_part_size=%s\n[postgre]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n%s' \
        "$part_size" "$MV_PG_PORT" "$MV_TEST_USER" "$m_db" "${pg_bin:+bin=$pg_bin
}" >"$out/bench.ini"
    local start
    start=$(now)
    peak "$work/mv_$set.peak" "$build/bin/Migrava" /D=mv_bench_my "/U=$MV_TEST_USER" "/T=$tables" \
        /TARGET=PostgreSQL "/DIR=$out" "/INI=$out/bench.ini" /IMPS=UNIX /GCMD=migrava_all.sh >"$work/mv_$set.out" 2>&1 ||
        { echo "Migrava failed ($set): see $out/migrava.log" >&2; tail -5 "$work/mv_$set.out" >&2; exit 1; }
    m_export=$(ms "$start")
    if ! grep -q '^Total: .* 0 Failed' "$work/mv_$set.out"; then
        echo "Migrava failed tables ($set):" >&2
        grep -E 'Failed|error' "$work/mv_$set.out" | head -5 >&2
        exit 1
    fi
    m_peak=$(cat "$work/mv_$set.peak")
    local schema
    for schema in $(cat "$out"/*_ddl.sql "$out"/*_tab.sql 2>/dev/null |
        sed -n 's/^CREATE TABLE "\{0,1\}\([^". ]*\)"\{0,1\}\..*/\1/p' | sort -u); do
        pg "$m_db" -c "CREATE SCHEMA IF NOT EXISTS \"$schema\"" >/dev/null
    done
    start=$(now)
    (cd "$out" && ./migrava_all.sh all >"$work/mv_$set.import" 2>&1) ||
        { echo "migrava_all.sh failed ($set): see $work/mv_$set.import" >&2; tail -5 "$work/mv_$set.import" >&2; exit 1; }
    m_import=$(ms "$start")
    # Each psql line of the scripts is one client session of the import.
    m_sessions=$(cat "$out"/*.sh | grep -c '^[^#]*psql ' || true)
    # The load files that mv_parts loads side by side, each one more session.
    m_parts=$(cat "$out"/*.sh | awk '$1 == "mv_parts" { n += (NF - 1) / 2 } END { print n + 0 }')
    m_total=$((m_export + m_import))
}

# pgloader into a fresh database. Sets p_total p_peak p_db.
pgloader_run() {
    local set=$1 matching=$2
    p_db=$(fresh "pgl_$set")
    cat >"$work/pgl_$set.load" <<COMMAND
LOAD DATABASE
  FROM mysql://$MV_TEST_USER@127.0.0.1:$MV_MYSQL_PORT/mv_bench
  INTO pgsql://$MV_TEST_USER@127.0.0.1:$MV_PG_PORT/$p_db
  $matching;
COMMAND
    local start
    start=$(now)
    # pgloader's default heap runs out on the 1,001 tables at once.
    if ! peak "$work/pgl_$set.peak" pgloader --dynamic-space-size "${MV_PGLOADER_HEAP_MB:-4096}" --quiet \
        --root-dir "$work/pgloader_$set" "$work/pgl_$set.load" >"$work/pgl_$set.out" 2>&1; then
        echo "pgloader failed ($set):" >&2
        tail -5 "$work/pgl_$set.out" >&2
        p_total=failed p_peak=failed
        return
    fi
    p_total=$(ms "$start")
    p_peak=$(cat "$work/pgl_$set.peak")
}

printf '%-6s %10s %10s %10s %9s %10s %7s %10s\n' set export_ms import_ms total_ms peak_kB pgloader_ms ratio pgl_peak_kB
for set in ${MV_BENCH_SETS:-big small100 small}; do
    case $set in
    big) pattern=mv_bench.mv_bench_rows; matching="INCLUDING ONLY TABLE NAMES MATCHING 'mv_bench_rows'" ;;
    small100) pattern=mv_bench.t00%; regex='^t00[0-9][0-9]$' ;;
    small) pattern=mv_bench.t%; regex='^t[0-9]+$' ;;
    all) pattern=mv_bench.%; matching="" ;;
    esac
    case $set in small*) matching="INCLUDING ONLY TABLE NAMES MATCHING ~/$regex/" ;; esac
    migrava "$set" "$pattern"
    if [ -z "${psql_timed:-}" ]; then
        psql_timed=$(cat "$work/mv_$set"/*.sh | sed -n 's/.*| PGCLIENTENCODING=UTF8 \([^ ]*psql\) .*/\1/p' | head -1)
        echo "import scripts call $(psql_session "${psql_timed:-psql}")"
    fi
    pgloader_run "$set" "$matching"
    printf '%-6s %10s %10s %10s %9s %10s %7s %10s\n' "$set" "$m_export" "$m_import" "$m_total" "$m_peak" \
        "$p_total" "$([ "$p_total" = failed ] && echo - || python3 -c "print('%.2f' % ($m_total / max($p_total, 1)))")" "$p_peak"
    [ "$m_parts" -eq 0 ] || echo "$set: $m_parts load files loaded side by side, each in a psql session of its own"
    echo "$set: $m_sessions psql sessions in the import, $((m_import / (m_sessions > 0 ? m_sessions : 1))) ms each with their statements"
    case $set in small*)
        echo "checksum (tables, rows, sum): source $(small_source_sum "$regex"); Migrava $(small_target_sum "$m_db" "$regex"); pgloader $([ "$p_total" = failed ] && echo - || small_target_sum "$p_db" "$regex")" ;;
    esac
    if [ "$set" = big ]; then
        echo "checksum (rows, sum): source $source_sum; Migrava $(target_sum "$m_db"); pgloader $([ "$p_total" = failed ] && echo - || target_sum "$p_db")"
    fi
done
echo "goals: ratio at most 0.5 on the big table, at most 1.0 on the small tables"
