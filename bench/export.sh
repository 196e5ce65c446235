#!/bin/sh
# Data export speed and memory by hand: creates mv_bench_rows (1,000,000 rows x 9 columns: int,
# bigint, numeric(12,2), varchar(40), text of about 100 characters, date, timestamp, boolean,
# bytea/blob) on the test PostgreSQL and MariaDB, then in one run times Migrava's CSV export
# (MVDataProcessor through the driver's export sequence), a bare ODBC client (bound columns, one
# SQLFetch a row, the same CSV), `isql -b` over the same data sources and `psql \copy`. Prints
# rows/s, the ratios and Migrava's peak RSS (VmHWM) at 100,000 and 1,000,000 rows. Migrava and the
# bare client run back to back MV_BENCH_RUNS times (default 3); the figures are their medians.
#   bench/export.sh [build-dir]     (default: build, a RelWithDebInfo tree; the test servers must be
#                                    running: scripts/services.sh start <build-dir>)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
# shellcheck disable=SC1091
. "$build/services/env.sh"
cmake --build "$build" --target mv_export_bench -j "${MV_JOBS:-4}" >/dev/null
export PGPASSWORD="$MV_TEST_PASSWORD" MYSQL_PWD="$MV_TEST_PASSWORD"
pg() { psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" "$@" mv_test; }
my() { mariadb -h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$MV_TEST_USER" "$@" mv_test; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
rate() { python3 -c "print('%.0f' % ($1 * 1000.0 / max($2, 1)))"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
runs=${MV_BENCH_RUNS:-3}

for n in 100000 1000000; do
    pg <<SQL
SET client_min_messages = warning;
DROP TABLE IF EXISTS mv_bench_rows;
CREATE TABLE mv_bench_rows (i int, b bigint, n numeric(12,2), v varchar(40), t text, d date,
  ts timestamp, f boolean, y bytea);
INSERT INTO mv_bench_rows SELECT g, g::bigint * 1000003, g / 7.0, 'name ' || g, repeat('text, "q" ', 10) || g,
  date '2000-01-01' + g % 9000, timestamp '2000-01-01' + g * interval '1 second', g % 2 = 0,
  decode(md5(g::text), 'hex') FROM generate_series(1, $n) g;
SQL
    my <<SQL
DROP TABLE IF EXISTS mv_bench_rows;
CREATE TABLE mv_bench_rows (i int, b bigint, n numeric(12,2), v varchar(40), t text, d date,
  ts datetime, f boolean, y blob);
INSERT INTO mv_bench_rows SELECT seq, seq * 1000003, seq / 7.0, concat('name ', seq),
  concat(repeat('text, "q" ', 10), seq), date'2000-01-01' + interval (seq % 9000) day,
  timestamp'2000-01-01 00:00:00' + interval seq second, seq % 2 = 0, unhex(md5(seq)) FROM seq_1_to_$n;
SQL
    for dsn in mv_pg_stream mv_mysql; do
        target=PostgreSQL; [ $dsn = mv_mysql ] && target=MySQL
        # Migrava and the bare client back to back, $runs times; the medians count.
        mlist= blist= rlist=
        i=0
        while [ $i -lt "$runs" ]; do
            # shellcheck disable=SC2046
            set -- $("$build/bin/mv_export_bench" migrava "$dsn" mv_bench_rows "$target" "$out" | grep '^RESULT')
            mrows=$2 mlist="$mlist $3" rlist="$rlist $4"
            # shellcheck disable=SC2046
            set -- $("$build/bin/mv_export_bench" bare "$dsn" mv_bench_rows "$out/bare.csv" | grep '^RESULT')
            blist="$blist $3"
            i=$((i + 1))
        done
        mms=$(median $mlist) bms=$(median $blist) rss=$(median $rlist)
        start=$(date +%s%N)
        echo "select * from mv_bench_rows" | isql -b -d, -x0x0a "$dsn" "$MV_TEST_USER" "$MV_TEST_PASSWORD" >"$out/isql.csv"
        ims=$(ms "$start")
        echo "$dsn, $n rows: Migrava $(rate "$mrows" "$mms") rows/s (peak RSS ${rss} kB), bare ODBC $(rate "$n" "$bms") rows/s, isql $(rate "$n" "$ims") rows/s"
        echo "  Migrava ms:$mlist   bare ms:$blist"
        python3 -c "print('  Migrava / bare: %.2f   Migrava / isql: %.2f' % ($bms / max($mms, 1), $ims / max($mms, 1)))"
    done
    start=$(date +%s%N)
    pg -c "\\copy (select * from mv_bench_rows) to '$out/copy.csv' with (format csv)"
    cms=$(ms "$start")
    printf "psql copy, %s rows: %s rows/s\n" "$n" "$(rate "$n" "$cms")"
done
pg -c "DROP TABLE mv_bench_rows"
my -e "DROP TABLE mv_bench_rows"
