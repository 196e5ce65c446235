#!/bin/bash
# The main job: sets up what is missing, builds, makes the sample database (sample.db in the
# output folder, from samples/sample.sql), runs Migrava on it, imports the result into a fresh PostgreSQL
# database and compares each table's row count. When the test databases do not run it starts
# them (scripts/services.sh start) and says so.
#   MV_SAMPLE_NO_BUILD=1   skip set-up and build
#   MV_SAMPLE_NO_IMPORT=1  write the sample's files only: no databases, no import
#   MIGRAVA=path           the program to run (default build/bin/Migrava)
#   MV_SAMPLE_OUT=folder   the output folder (default build/sample-output)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${MV_SAMPLE_NO_BUILD:-}" ]; then
    "$root/scripts/setup.sh"
    "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
migrava=${MIGRAVA:-$root/build/bin/Migrava}
out=${MV_SAMPLE_OUT:-$root/build/sample-output}
samples=$root/samples
rm -rf "$out"
mkdir -p "$out"
# The sample database is made anew in the output folder: a run writes nothing into the checkout.
sample=$out/sample.db
sqlite3 "$sample" <"$samples/sample.sql"

# The test databases: the scripts target a fresh database on them.
env_file=$root/build/services/env.sh
pg_answers() {
    [ -f "$env_file" ] || return 1
    # shellcheck disable=SC1090
    . "$env_file"
    PGPASSWORD=${MV_TEST_PASSWORD:-} psql -w -X -q -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER" \
        -d "$MV_TEST_USER" -c 'SELECT 1' >/dev/null 2>&1
}
servers=
if [ -z "${MV_SAMPLE_NO_IMPORT:-}" ]; then
    if ! pg_answers; then
        echo "The test databases are not running: starting them (scripts/services.sh start)."
        "$root/scripts/services.sh" start "$root/build"
        if ! pg_answers; then
            echo "The test databases did not start; see $root/build/services" >&2
            exit 1
        fi
    fi
    servers=yes
    export PGPASSWORD=${MV_TEST_PASSWORD:-}
fi
database=mv_sample_$$
ini=$out/sample.ini
{
    printf '[common]\nimport_system=UNIX\n'
    if [ -n "$servers" ]; then
        printf '[postgre]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n' "$MV_PG_PORT" "$MV_TEST_USER" "$database"
    fi
} >"$ini"

# The data source file names sample.db relative to the current folder: Migrava runs in the output folder.
if ! (cd "$out" && "$migrava" "/D=$samples/sample.dsn" /TARGET=PostgreSQL \
    "/T=%" "/DIR=$out" "/INI=$ini" /IMPS=UNIX); then
    echo "Migrava failed on the sample database; see $out/migrava.log" >&2
    exit 1
fi
echo "The migration of the sample database is in $out"

if [ -z "$servers" ]; then
    echo "MV_SAMPLE_NO_IMPORT is set: skipped the import."
    exit 0
fi
admin=(psql -w -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$MV_PG_PORT" -U "$MV_TEST_USER")
"${admin[@]}" -d "$MV_TEST_USER" -c "CREATE DATABASE $database"
# The schemas the DDL files name.
for schema in $(cat "$out"/*_ddl.sql "$out"/*_tab.sql 2>/dev/null |
    sed -n 's/^CREATE TABLE "\{0,1\}\([^". ]*\)"\{0,1\}\..*/\1/p' | sort -u); do
    "${admin[@]}" -d "$database" -c "CREATE SCHEMA IF NOT EXISTS \"$schema\""
done
if [ ! -x "$out/migrava_all.sh" ]; then
    echo "No migrava_all.sh in $out: nothing to import" >&2
    exit 1
fi
(cd "$out" && LANG=C ./migrava_all.sh all)
echo "Imported into database $database on 127.0.0.1:$MV_PG_PORT"
printf '%-14s %8s %8s\n' table sqlite postgres
status=0
for table in $(sqlite3 "$sample" "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"); do
    source_rows=$(sqlite3 "$sample" "SELECT count(*) FROM \"$table\"")
    target_rows=$("${admin[@]}" -d "$database" -A -t -c \
        "SELECT count(*) FROM (SELECT 1 FROM pg_tables WHERE tablename = '$table' LIMIT 1) t" )
    if [ "$target_rows" = 1 ]; then
        schema=$("${admin[@]}" -d "$database" -A -t -c "SELECT schemaname FROM pg_tables WHERE tablename = '$table'")
        target_rows=$("${admin[@]}" -d "$database" -A -t -c "SELECT count(*) FROM \"$schema\".\"$table\"")
    else
        target_rows=missing
    fi
    printf '%-14s %8s %8s\n' "$table" "$source_rows" "$target_rows"
    [ "$source_rows" = "$target_rows" ] || status=1
done
echo "The test databases keep running; scripts/services.sh stop stops them."
exit $status
