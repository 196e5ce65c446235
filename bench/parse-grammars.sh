#!/bin/bash
# By hand: each product grammar's compile time and the parse throughput of the dumps of 1,000
# tables with keys, indexes, two rows and a function each (goal: at least 1 MB/s).
#   bench/parse-grammars.sh [BUILD_DIR] [PG_DUMP MYSQL_DUMP]
# Without dump files the test servers must be running (scripts/services.sh start BUILD_DIR): the
# tables are made there by bench_tables.py when missing (schema mv_parse_bench on PostgreSQL,
# database mv_parse_bench on MariaDB), then dumped by pg_dump (plain, data as COPY) and by
# mariadb-dump --routines --triggers. The servers' settings come from the environment when
# build/services/env.sh was sourced already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pg_dump_file=${2:-}
my_dump_file=${3:-}
if [ -z "$pg_dump_file" ] || [ -z "$my_dump_file" ]; then
    if [ -z "${MV_PG_SOCKET_DIR:-}" ]; then
        # shellcheck disable=SC1091
        . "$build/services/env.sh"
    fi
    export PGPASSWORD="$MV_TEST_PASSWORD" MYSQL_PWD="$MV_TEST_PASSWORD"
    pg_args=(-h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER")
    my_args=(-h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$MV_TEST_USER")
fi
if [ -z "$pg_dump_file" ]; then
    pg_dump_file=$work/pg.sql
    have=$(psql -tA "${pg_args[@]}" -c \
        "SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE nspname = 'mv_parse_bench'" \
        mv_test)
    if [ "$have" != 1000 ]; then
        echo "making 1000 tables on PostgreSQL" >&2
        python3 "$root/bench/bench_tables.py" pg mv_parse_bench --functions --rows |
            psql -q -v ON_ERROR_STOP=1 "${pg_args[@]}" mv_test >/dev/null
    fi
    pg_dump -n mv_parse_bench "${pg_args[@]}" mv_test >"$pg_dump_file"
fi
if [ -z "$my_dump_file" ]; then
    my_dump_file=$work/my.sql
    have=$(mariadb -N -B "${my_args[@]}" -e \
        "SELECT count(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = 'mv_parse_bench'")
    if [ "$have" != 1000 ]; then
        echo "making 1000 tables on MariaDB" >&2
        python3 "$root/bench/bench_tables.py" mysql mv_parse_bench --functions --rows |
            mariadb "${my_args[@]}" >/dev/null
    fi
    mariadb-dump --routines --triggers "${my_args[@]}" mv_parse_bench >"$my_dump_file"
fi

for grammar in PostgreSQL MySQL; do
    start=$(date +%s.%N)
    "$bin/grammarc" "$root/parser/grammars/$grammar/$grammar.mvg" "$work/Grammar/$grammar" 2>/dev/null
    end=$(date +%s.%N)
    printf '%s: grammar compiled in %.1f s\n' "$grammar" "$(echo "$end - $start" | bc)"
done

report() {
    local grammar=$1 dbms=$2 file=$3
    local statements
    statements=$(grep -c ';' "$file" || true)
    # bytes seconds peak-KiB unexpected tree-bytes
    read -r bytes seconds _ unexpected _ < <("$bin/mv_parse_bench" "$file" "$grammar" "$dbms")
    printf '%s: %d bytes, about %d statements in %.3f s: %.2f MB/s, %.0f statements/s, %d unexpected tokens\n' \
        "$grammar" "$bytes" "$statements" "$seconds" "$(echo "$bytes / 1000000 / $seconds" | bc -l)" \
        "$(echo "$statements / $seconds" | bc -l)" "$unexpected"
}
report PostgreSQL 7 "$pg_dump_file"
report MySQL 4 "$my_dump_file"
