#!/bin/sh
# Reading the structure of 1,000 tables by hand: creates them on the test PostgreSQL (each with a
# primary key, an index and a foreign key to the one before), builds their DatabaseInfo XML with
# precaching on, and prints its wall time, its client CPU time and query count beside the time of
# "pg_dump --schema-only" of the same schema (goal: the build at most 1.5 times pg_dump).
#   bench/read-structure.sh [build-dir]     (default: build; the test servers must be running:
#                                            scripts/services.sh start <build-dir>)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
. "$build/services/env.sh"
cmake --build "$build" --target mv_read_structure_bench -j "${MV_JOBS:-4}" >/dev/null
export PGPASSWORD="$MV_TEST_PASSWORD"
pg() { psql -q -v ON_ERROR_STOP=1 -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER" "$@" mv_test; }

python3 "$root/bench/bench_tables.py" pg mv_bench | pg >/dev/null

set -- $("$build/bin/mv_read_structure_bench" mv_pg mv_bench)
build_ms=$1 queries=$2 bytes=$3 cpu_ms=$4
start=$(date +%s%N)
pg_dump --schema-only -n mv_bench -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER" mv_test >/dev/null
dump_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "DatabaseInfo build of 1000 tables: ${build_ms} ms (${cpu_ms} ms CPU of the client), ${queries} queries, ${bytes} bytes"
echo "pg_dump --schema-only:             ${dump_ms} ms"
python3 -c "print('ratio: %.2f (goal: at most 1.5)' % ($build_ms / max($dump_ms, 1)))"
pg -c "SET client_min_messages = warning; DROP SCHEMA mv_bench CASCADE" >/dev/null
