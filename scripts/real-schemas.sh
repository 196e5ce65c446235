#!/bin/bash
# The public application schemas of the shared test data (testdata/real beside the clone) through
# the program as a user runs it: each schema is loaded into a database of the test servers, the
# program reads it and writes for the same product and for the other one, migrava_all.sh imports
# the result into a fresh database, and a line per schema and direction gives, for tables, views,
# functions, procedures and triggers, how many the source has, how many the target then has
# (created), how many of the missing ones the run names (the report's objects not converted whole,
# the import's failed scripts: named), and how many are neither (lost). Each run's folder keeps the
# lists (source.KIND, target.KIND, missing-named.KIND, lost.KIND).
#   scripts/real-schemas.sh [SCHEMA...]   (lago-api ledgersmb employees zoneminder; default all)
#   MIGRAVA=path        the program (default build/bin/Migrava, else build/san/bin/Migrava)
#   MV_REAL_DATA=folder the schemas (default the first shared/testdata/real beside or above the clone;
#                       tests/support/fixtures/realschemas holds the project's own: shop)
#   MV_REAL_OUT=folder  where the runs' output folders stay (default build/real-schemas)
#   MV_REAL_TARGETS="pg mysql"  the targets (PostgreSQL, MariaDB; default both)
# Needs the test databases (scripts/services.sh start); passwords go through PGPASSWORD and MYSQL_PWD.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
env_file=$root/build/services/env.sh
if [ ! -f "$env_file" ]; then
    echo "The test databases are not running: scripts/services.sh start" >&2
    exit 1
fi
# shellcheck disable=SC1090
. "$env_file"
migrava=${MIGRAVA:-}
if [ -z "$migrava" ]; then
    migrava=$root/build/bin/Migrava
    [ -x "$migrava" ] || migrava=$root/build/san/bin/Migrava
fi
data=${MV_REAL_DATA:-}
if [ -z "$data" ]; then
    up=$root
    for _ in 1 2 3 4; do
        up=$up/..
        if [ -d "$up/shared/testdata/real" ]; then
            data=$(cd "$up/shared/testdata/real" && pwd)
            break
        fi
    done
fi
if [ -z "$data" ] || [ ! -d "$data" ]; then
    echo "No shared/testdata/real beside the clone (set MV_REAL_DATA)" >&2
    exit 1
fi
out=${MV_REAL_OUT:-$root/build/real-schemas}
mkdir -p "$out"
export PGPASSWORD=$MV_TEST_PASSWORD MYSQL_PWD=$MV_TEST_PASSWORD
user=$MV_TEST_USER
pg() { psql -X -q -w -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$MV_PG_PORT" -U "$user" "$@"; }
my() { mariadb --protocol=TCP -h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$user" "$@"; }

# product of each schema, and the schemas (PostgreSQL) it spreads over; a folder of other
# schemas says them in its files "product" (pg or mysql) and "schemas"
product() {
    if [ -f "$data/$1/product" ]; then cat "$data/$1/product"; else
        case $1 in lago-api | ledgersmb) echo pg ;; *) echo mysql ;; esac
    fi
}
pg_schemas() {
    if [ -f "$data/$1/schemas" ]; then cat "$data/$1/schemas"; else
        case $1 in lago-api) echo "public partman" ;; *) echo public ;; esac
    fi
}

fresh() { # product database
    if [ "$1" = pg ]; then
        pg -d "$user" -c "DROP DATABASE IF EXISTS $2 WITH (FORCE)" -c "CREATE DATABASE $2" 2>/dev/null
    else
        my -e "DROP DATABASE IF EXISTS $2; CREATE DATABASE $2 CHARACTER SET utf8mb4"
    fi
}

# the names of a database's objects of one kind (tables views functions procedures triggers),
# lower case and without their schema, one a line, sorted (an overloaded function once a form);
# "inlined": without the PostgreSQL trigger functions a trigger calls
names() { # product database schemas kind [inlined]
    if [ "$1" = pg ]; then
        local list
        list=$(for s in $3; do printf "'%s'," "$s"; done)
        list=${list%,}
        local in="::regnamespace::text IN ($list)"
        local sql
        case $4 in
        tables) sql="SELECT relname FROM pg_class WHERE relnamespace$in AND relkind IN ('r', 'p')" ;;
        views) sql="SELECT relname FROM pg_class WHERE relnamespace$in AND relkind IN ('v', 'm')" ;;
        functions | procedures)
            # On another product a trigger function becomes the body of the triggers calling it.
            local bodies=
            [ "${5:-}" = inlined ] && bodies="AND NOT (p.prorettype = 'trigger'::regtype AND EXISTS
                (SELECT 1 FROM pg_trigger u WHERE u.tgfoid = p.oid AND NOT u.tgisinternal))"
            sql="SELECT proname FROM pg_proc p WHERE pronamespace$in AND prokind IN ($([ "$4" = functions ] &&
                echo "'f', 'a'" || echo "'p'")) AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid
                AND d.deptype = 'e') $bodies" ;;
        triggers) sql="SELECT tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
                WHERE c.relnamespace$in AND NOT t.tgisinternal" ;;
        esac
        pg -d "$2" -At -c "$sql"
    else
        local sql
        case $4 in
        tables) sql="SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = '$2'
                AND TABLE_TYPE = 'BASE TABLE'" ;;
        views) sql="SELECT TABLE_NAME FROM information_schema.VIEWS WHERE TABLE_SCHEMA = '$2'" ;;
        functions | procedures)
            sql="SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '$2'
                AND ROUTINE_TYPE = '$([ "$4" = functions ] && echo FUNCTION || echo PROCEDURE)'" ;;
        triggers) sql="SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '$2'" ;;
        esac
        my -N -B -e "$sql"
    fi | tr 'A-Z' 'a-z' | LC_ALL=C sort
}

# the objects of one kind the run names: the report's objects not converted (whole or in part: of a
# function converted in part only the marked comment may be left) or not read, the
# import's failed scripts and the code objects its summary names, lower case and without their
# schema, one a line, sorted
named() { # run folder kind
    local word
    case $2 in
    tables) word=table ;; views) word=view ;; functions) word=function ;;
    procedures) word="stored procedure" ;; triggers) word=trigger ;;
    esac
    {
        grep -o -E '<tr><td width="25%">[^<]*</td><td width="\*">(Not (converted|read)|Converted in part, not converted):' \
            "$1/out/reports/migrava_report.html" 2>/dev/null |
            sed -n "s/^<tr><td width=\"25%\">\(.*\) ($word)<\/td>.*\$/\1/p"
        sed -n 's/^Failed: \(.*\)\.sql (log: .*$/\1/p' "$1/import.txt"
        # the import's summary of the code objects not created: "    step: kind schema.name (script)"
        sed -n "s/^    [^:]*: $word \(.*\) ([^()]*)\$/\1/p" "$1/import.txt"
    } | sed 's/^.*\.//' | tr 'A-Z' 'a-z' | LC_ALL=C sort -u
}

# the source triggers the run's scripts make as several (one a MySQL event) that all arrived: the
# run-wide script names each trigger with its script, whose file holds the CREATE TRIGGER statements
split_triggers() { # run folder
    sed -n 's/^.* "trigger \([^ ]*\) (\(.*\)\.sh)"$/\1 \2/p' "$1/out/migrava_all.sh" |
        while read -r name script; do
            made=$(sed -n 's/^CREATE TRIGGER `\{0,1\}\([^ `]*\)`\{0,1\} .*$/\1/p' "$1/out/$script.sql" 2>/dev/null |
                sed 's/^.*\.//' | tr 'A-Z' 'a-z' | LC_ALL=C sort -u)
            name=$(printf '%s' "${name##*.}" | tr 'A-Z' 'a-z')
            [ -n "$made" ] || continue
            printf '%s\n' "$made" | grep -qx "$name" && continue
            printf '%s\n' "$made" | LC_ALL=C comm -23 - "$1/target.triggers" | grep -q . || echo "$name"
        done | LC_ALL=C sort -u
}

printf "%-11s %-10s %-11s %6s %7s %5s %4s\n" schema target kind source created named lost
status=0
for schema in "${@:-lago-api ledgersmb employees zoneminder}"; do
    for one in $schema; do
        from=$(product "$one")
        source_db=mv_real_src_${one//-/_}
        fresh "$from" "$source_db"
        if ! "$data/$one/load.sh" 127.0.0.1 "$([ "$from" = pg ] && echo "$MV_PG_PORT" || echo "$MV_MYSQL_PORT")" \
            "$user" "$source_db" >"$out/$one.load.log" 2>&1; then
            echo "$one: load.sh failed, see $out/$one.load.log" >&2
            status=1
            continue
        fi
        schemas=$(pg_schemas "$one")
        for to in ${MV_REAL_TARGETS:-pg mysql}; do
            run=$out/$one-$to
            rm -rf "$run"
            mkdir -p "$run"
            target_db=mv_real_dst_${one//-/_}_$to
            fresh "$to" "$target_db"
            ini=$run/migrava.ini
            if [ "$to" = pg ]; then
                printf '[common]\nimport_system=UNIX\n[postgre]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n' \
                    "$MV_PG_PORT" "$user" "$target_db" >"$ini"
                for s in $schemas; do pg -d "$target_db" -c "CREATE SCHEMA IF NOT EXISTS $s"; done
            else
                printf '[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n' \
                    "$MV_MYSQL_PORT" "$user" "$target_db" >"$ini"
            fi
            # A data source of the source database.
            odbc=$run/odbc.ini
            sed -e "s/^Database=mv_test$/Database=$source_db/" "$ODBCINI" >"$odbc"
            dsn=$([ "$from" = pg ] && echo mv_pg || echo mv_mysql)
            if [ "$from" = pg ]; then
                names=$(for s in $schemas; do printf '%s.%%|' "$s"; done)
                names=${names%|}
                select=("/O=$names" "/UDF=$names" "/SQ=$names")
            else
                select=("/O=%")
            fi
            target=$([ "$to" = pg ] && echo PostgreSQL || echo MySQL)
            # MariaDB's version, as a user names it: its sequences come with 10.3
            tver=()
            [ "$to" = mysql ] && tver=("/TVER=$(my -N -B -e "SELECT VERSION()" | sed -E 's/^([0-9]+\.[0-9]+).*/\1/')")
            code=0
            (cd "$run" && ODBCINI=$odbc MIGRAVA_PASSWORD=$MV_TEST_PASSWORD "$migrava" "/D=$dsn" "/U=$user" \
                "${select[@]}" "/TARGET=$target" "${tver[@]}" /DIR=out /INI=migrava.ini >console.txt 2>&1) || code=$?
            import=0
            (cd "$run/out" && LANG=C /bin/sh ./migrava_all.sh all >../import.txt 2>&1) || import=$?
            tschemas=$([ "$to" = pg ] && echo "$schemas" || echo "")
            [ "$from" = mysql ] && [ "$to" = pg ] && tschemas=public
            for kind in tables views functions procedures triggers; do
                names "$from" "$source_db" "$schemas" "$kind" "$([ "$from" != "$to" ] && echo inlined)" \
                    >"$run/source.$kind"
                names "$to" "$target_db" "$tschemas" "$kind" >"$run/target.$kind"
                named "$run" "$kind" >"$run/named.$kind"
                # one line a source object the target lacks, then those of them the run names
                LC_ALL=C comm -23 "$run/source.$kind" "$run/target.$kind" >"$run/missing.$kind"
                # a routine that hands back rows changes kind: a MySQL procedure becomes a
                # PostgreSQL function, a PostgreSQL function a MySQL procedure
                other=
                [ "$kind" = procedures ] && [ "$to" = pg ] && [ "$from" = mysql ] && other=functions
                [ "$kind" = functions ] && [ "$to" = mysql ] && [ "$from" = pg ] && other=procedures
                if [ -n "$other" ]; then
                    names "$to" "$target_db" "$tschemas" "$other" | LC_ALL=C comm -23 "$run/missing.$kind" - \
                        >"$run/missing.other"
                    mv "$run/missing.other" "$run/missing.$kind"
                fi
                if [ "$kind" = triggers ]; then
                    split_triggers "$run" | LC_ALL=C comm -23 "$run/missing.$kind" - >"$run/missing.split"
                    mv "$run/missing.split" "$run/missing.$kind"
                fi
                LC_ALL=C join "$run/missing.$kind" "$run/named.$kind" >"$run/missing-named.$kind" || true
                LC_ALL=C comm -23 "$run/missing.$kind" "$run/missing-named.$kind" >"$run/lost.$kind"
                printf '%-11s %-10s %-11s %6s %7s %5s %4s\n' "$one" "$target" "$kind" \
                    "$(wc -l <"$run/source.$kind")" "$(wc -l <"$run/target.$kind")" \
                    "$(wc -l <"$run/missing-named.$kind")" "$(wc -l <"$run/lost.$kind")"
            done
            printf '%-11s %-10s program exit %s, import exit %s (%s)\n' "$one" "$target" "$code" "$import" "$run"
        done
    done
done
exit $status
