#!/bin/sh
# MigravaBatch by hand: a script of N generated INSERTs (default 1,000,000, bench/batch_inserts.py)
# run into a fresh table on the test PostgreSQL, beside `psql -f` on the same file. Prints the
# script's size, MigravaBatch's statements per second and peak memory (maximum resident set), and
# psql's time; the goal is a peak under twice the script's size above the program's own start.
#   bench/migravabatch.sh [build-dir] [statements]   (default: build, a RelWithDebInfo tree; the
#                                                    test servers must be running)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
count=${2:-1000000}
# shellcheck disable=SC1091
. "$build/services/env.sh"
cmake --build "$build" --target MigravaBatch -j "${MV_JOBS:-4}" >/dev/null
export PGPASSWORD="$MV_TEST_PASSWORD"
pg() { psql -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" "$@" mv_test; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fresh() {
    pg -c "SET client_min_messages = warning; DROP TABLE IF EXISTS mv_bench_batch;
           CREATE TABLE mv_bench_batch (id int PRIMARY KEY, name varchar(40), note text)"
}
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

python3 "$root/bench/batch_inserts.py" "$count" "$out/inserts.sql"
size=$(wc -c <"$out/inserts.sql")
: >"$out/empty.sql"

# The program's own peak without a script, then with the generated one (GNU time's maximum RSS).
fresh
MIGRAVA_PASSWORD="$MV_TEST_PASSWORD" /usr/bin/time -f %M -o "$out/base.rss" "$build/bin/MigravaBatch" /D=mv_pg "/U=$MV_TEST_USER" \
    "/SF=$out/empty.sql" >/dev/null
fresh
start=$(date +%s%N)
MIGRAVA_PASSWORD="$MV_TEST_PASSWORD" /usr/bin/time -f %M -o "$out/run.rss" "$build/bin/MigravaBatch" \
    /D=mv_pg "/U=$MV_TEST_USER" "/SF=$out/inserts.sql" >"$out/batch.log"
batch_ms=$(ms "$start")
rows=$(pg -tA -c "SELECT count(*) FROM mv_bench_batch")
ok=$(grep -c '\.\.\.Ok$' "$out/batch.log" || true)

fresh
start=$(date +%s%N)
pg -f "$out/inserts.sql" >/dev/null
psql_ms=$(ms "$start")
pg -c "DROP TABLE mv_bench_batch"

base_kb=$(cat "$out/base.rss")
run_kb=$(cat "$out/run.rss")
python3 - "$count" "$size" "$batch_ms" "$psql_ms" "$base_kb" "$run_kb" "$rows" "$ok" <<'PY'
import sys
count, size, batch_ms, psql_ms, base_kb, run_kb, rows, ok = map(int, sys.argv[1:])
print("script: %d statements, %.1f MB" % (count, size / 1e6))
print("MigravaBatch: %.1f s, %.0f statements/s, %d rows, %d Ok lines" % (batch_ms / 1e3, count * 1e3 / max(batch_ms, 1), rows, ok))
print("peak memory: %.1f MB (%.1f MB without a script; %.2f x the script's size above that)"
      % (run_kb / 1024, base_kb / 1024, (run_kb - base_kb) * 1024 / size))
print("psql -f: %.1f s; ratio MigravaBatch / psql -f: %.2f (goal: at most 1.2)" % (psql_ms / 1e3, batch_ms / max(psql_ms, 1)))
PY
