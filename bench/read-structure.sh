#!/bin/sh
# Reading the structure of 1,000 tables by hand: creates them on the test PostgreSQL (each with a
# primary key, an index and a foreign key to the one before), builds their DatabaseInfo XML with
# precaching on and times "pg_dump --schema-only" of the same schema, in interleaved rounds (the
# machines are noisy), and prints each side's median, the client's CPU time and query count, and
# the ratio of the medians (goal: the build at most 1.5 times pg_dump) with the machine's load.
#   bench/read-structure.sh [build-dir] [rounds]   (default: build, 7 rounds)
# Runs from a fresh clone: it configures and builds the bench program in build-dir when needed and
# starts the test databases (scripts/services.sh) when none runs, stopping them again at the end.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-7}
services=$root/build
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target mv_read_structure_bench -j "${MV_JOBS:-4}" >/dev/null
started=
if ! { [ -f "$services/services/env.sh" ] && . "$services/services/env.sh" &&
       pg_isready -q -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT"; }; then
    "$root/scripts/services.sh" start "$services" >/dev/null
    started=1
    . "$services/services/env.sh"
fi
export PGPASSWORD="$MV_TEST_PASSWORD"
pg() { psql -q -v ON_ERROR_STOP=1 -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER" "$@" mv_test; }
finish() {
    pg -c "SET client_min_messages = warning; DROP SCHEMA IF EXISTS mv_bench CASCADE" >/dev/null || true
    if [ -n "$started" ]; then "$root/scripts/services.sh" stop "$services" >/dev/null; fi
}
trap finish EXIT

python3 "$root/bench/bench_tables.py" pg mv_bench | pg >/dev/null

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
builds='' dumps='' cpus=''
i=0
while [ "$i" -lt "$rounds" ]; do
    # The program's queries a kind go to standard error: shown for the first round only.
    errors=/dev/stderr
    [ "$i" -eq 0 ] || errors=/dev/null
    # shellcheck disable=SC2046 # the four numbers the program prints
    set -- $("$build/bin/mv_read_structure_bench" mv_pg mv_bench 2>"$errors")
    builds="$builds $1" queries=$2 bytes=$3 cpus="$cpus $4"
    start=$(now_ms)
    pg_dump --schema-only -n mv_bench -h "$MV_PG_SOCKET_DIR" -p "$MV_PG_PORT" -U "$MV_TEST_USER" mv_test >/dev/null
    dumps="$dumps $(( $(now_ms) - start ))"
    i=$((i + 1))
done
python3 - "$builds" "$dumps" "$cpus" "$queries" "$bytes" <<'EOF'
import os, statistics, sys
builds, dumps, cpus = ([int(v) for v in arg.split()] for arg in sys.argv[1:4])
median = lambda values: statistics.median(values)
print("DatabaseInfo build of 1000 tables: median %d ms (range %d-%d), %d ms CPU of the client, %s queries, %s bytes"
      % (median(builds), min(builds), max(builds), median(cpus), sys.argv[4], sys.argv[5]))
print("pg_dump --schema-only:             median %d ms (range %d-%d)" % (median(dumps), min(dumps), max(dumps)))
print("ratio: %.2f (goal: at most 1.5) over %d interleaved rounds, load %.1f"
      % (median(builds) / max(median(dumps), 1), len(builds), os.getloadavg()[0]))
EOF
