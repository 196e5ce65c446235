#!/bin/sh
# Converting table DDL by hand: creates the 1,000 tables of bench_tables.py (key, index, foreign
# key to the previous) on the test PostgreSQL, has Migrava write their DDL for MySQL (/DDL, the
# converter's stages with the trace on) and prints the wall time, the objects converted, objects
# per second, Migrava's CPU time (the wall time depends on the machine's load) and the time of each
# converter stage summed over all objects, then times pg_dump --schema-only of the same schema
# beside it and prints the ratio (goal: at most 1.2).
#   bench/convert-ddl.sh [build-dir]     (default: build, a RelWithDebInfo tree; the test servers
#                                         must be running: scripts/services.sh start <build-dir>)
# The password reaches Migrava only through MIGRAVA_PASSWORD.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
. "$build/services/env.sh"
cmake --build "$build" --target Migrava MVDataProcessor mv_rules mv_grammars -j "${MV_JOBS:-4}" >/dev/null
export PGPASSWORD="$MV_TEST_PASSWORD" MIGRAVA_PASSWORD="$MV_TEST_PASSWORD" LANG=C
pg() { psql -q -v ON_ERROR_STOP=1 -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER" "$@" mv_test; }
work=$(mktemp -d)
cleanup() {
    pg -c "SET client_min_messages = warning; DROP SCHEMA IF EXISTS mv_bench CASCADE" >/dev/null 2>&1 || true
    [ -n "${MV_BENCH_KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

python3 "$root/bench/bench_tables.py" pg mv_bench | pg >/dev/null

start=$(date +%s%N)
(cd "$work" && /usr/bin/time -f '%U %S %M' -o "$work/cpu" "$build/bin/Migrava" /D=mv_pg \
    "/U=$MV_TEST_USER" /T=mv_bench.% /TARGET=MySQL /DDL "/DIR=$work/out" /TRACE >"$work/migrava.out" 2>&1) ||
    { echo "Migrava failed: see $work/out/migrava.log" >&2; tail -5 "$work/migrava.out" >&2; exit 1; }
total_ms=$(( ($(date +%s%N) - start) / 1000000 ))
trace=$work/out/migrava.trc

# One converter run per object: each ends with its conversion time.
objects=$(grep -a -c 'Convertion time: ' "$trace" || true)
ddl=$(cat "$work"/out/*.sql 2>/dev/null | grep -ci '^CREATE TABLE' || true)
echo "Migrava /DDL PostgreSQL -> MySQL, 1000 tables: ${total_ms} ms"
read -r user_s system_s peak_kb <"$work/cpu"
echo "Migrava CPU: user ${user_s} s, system ${system_s} s; peak ${peak_kb} kB; load: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 -c "print('objects converted: %d (%.1f objects/s); CREATE TABLE statements written: %s'
    % ($objects, $objects * 1000.0 / max($total_ms, 1), '$ddl'))"
echo "log steps:"
grep -a -E '^(Reading|Converting|Writing|Creating|Elapsed)' "$work/out/migrava.log" | sed 's/^/  /' | head -30
echo "  Generating DDL: $(grep -a -c '^Generating DDL' "$work/out/migrava.log") steps"
echo "converter stages (summed over the objects):"
sed -n 's/.*Translator: Finished stage [0-9]* - \(.*\) (\([0-9]*\) msec)$/\2 \1/p' "$trace" |
    awk '{ ms = $1; $1 = ""; sum[$0] += ms; runs[$0]++ } END { for (s in sum) printf "%8d ms %6d runs %s\n", sum[s], runs[s], s }' |
    sort -rn | head -25
# The anchor: the server's own schema dump of the same tables, run right after.
start=$(date +%s%N)
pg_dump --schema-only -n mv_bench -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER" mv_test >"$work/dump.sql"
dump_ms=$(( ($(date +%s%N) - start) / 1000000 ))
python3 -c "print('pg_dump --schema-only: %d ms; Migrava /DDL / pg_dump: %.1f (goal: at most 1.2)'
    % ($dump_ms, $total_ms / max($dump_ms, 1)))"
