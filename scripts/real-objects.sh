#!/bin/bash
# The views, functions, procedures and triggers of the public application schemas, one object at a
# time: scripts/real-schemas.sh loads each schema, runs the program for the other product and imports
# the tables and rows; then every code object the program wrote is created alone in the target, in
# the import's order, each from its own file, and counted once per kind as created (its file holds
# no "not converted" mark and the server took it), marked (its file holds the program's mark; the
# report names it) or failed (the server refused a file without a mark). What can be called without
# arguments is then called on both servers: a view's rows (their number and a checksum of their
# sorted text) and a function's answer (both in a transaction rolled back), compared as text; the
# values of a column the source types json or jsonb are compared as JSON documents (read by python3's
# parser, keys in order, each number as written): whitespace and key order may differ, a dropped
# duplicate key or another form of a number may not.
#   scripts/real-objects.sh [SCHEMA...]   (lago-api ledgersmb employees zoneminder; default all)
#   MV_REAL_REUSE=1     keep the runs real-schemas.sh left instead of new ones
#   MIGRAVA, MV_REAL_DATA, MV_REAL_OUT (default build/real-schemas) as for scripts/real-schemas.sh
# Each run's folder (build/real-schemas/SCHEMA-TARGET) keeps objects.txt: a line an object with its
# kind, name, outcome, the server's first error line or the two answers that differ.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
env_file=$root/build/services/env.sh
if [ ! -f "$env_file" ]; then
    echo "The test databases are not running: scripts/services.sh start" >&2
    exit 1
fi
# shellcheck disable=SC1090
. "$env_file"
out=${MV_REAL_OUT:-$root/build/real-schemas}
mkdir -p "$out"
export PGPASSWORD=$MV_TEST_PASSWORD MYSQL_PWD=$MV_TEST_PASSWORD
user=$MV_TEST_USER
pg() { psql -X -q -w -h 127.0.0.1 -p "$MV_PG_PORT" -U "$user" "$@"; }
my() { mariadb --protocol=TCP -h 127.0.0.1 -P "$MV_MYSQL_PORT" -u "$user" "$@"; }
product() { case $1 in lago-api | ledgersmb) echo pg ;; *) echo mysql ;; esac; }
pg_schemas() { case $1 in lago-api) echo "public,partman" ;; *) echo public ;; esac; }

# One answer of a query as text a line a row, sorted, with the forms the two servers print alike:
# t/f as 1/0, trailing zeros of decimals dropped, "NULL" for nulls; the columns listed (1-based,
# comma-separated) hold JSON, each value written in one canonical form.
answer() { # product database schemas query [json-columns]
    local text json=${5:-}
    if [ "$1" = pg ]; then
        if [ -n "$json" ]; then
            text=$(pg -d "$2" -At -F $'\x1f' -R $'\x1e' -P null=NULL -v ON_ERROR_STOP=1 \
                -c "SET search_path = $3" -c "BEGIN" -c "$4" -c "ROLLBACK" 2>&1) || { echo "ERROR ${text%%$'\n'*}"; return; }
            text=$(printf '%s' "$text" | json_columns pg "$json")
        else
            text=$(pg -d "$2" -At -F '|' -P null=NULL -v ON_ERROR_STOP=1 \
                -c "SET search_path = $3" -c "BEGIN" -c "$4" -c "ROLLBACK" 2>&1) || { echo "ERROR ${text%%$'\n'*}"; return; }
        fi
    else
        if [ -n "$json" ]; then
            text=$(my -N -B -s -D "$2" -e "START TRANSACTION; $4; ROLLBACK" 2>&1) || true
            case $text in *ERROR*) grep -m1 ERROR <<<"$text"; return ;; esac
            text=$(printf '%s' "$text" | json_columns mysql "$json")
        else
            text=$(my -N -B -r -s -D "$2" -e "START TRANSACTION; $4; ROLLBACK" 2>&1 | tr '\t' '|') ||
                true
            case $text in *ERROR*) grep -m1 ERROR <<<"$text"; return ;; esac
        fi
    fi
    printf '%s\n' "$text" | sed -E -e 's/(^|\|)t(\||$)/\11\2/g' -e 's/(^|\|)f(\||$)/\10\2/g' \
        -e 's/(^|\|)t(\||$)/\11\2/g' -e 's/(^|\|)f(\||$)/\10\2/g' \
        -e 's/([0-9]\.[0-9]*[1-9])0+(\||$)/\1\2/g' -e 's/([0-9])\.0+(\||$)/\1\2/g' | { grep -v '^$' || true; } | LC_ALL=C sort | md5sum |
        cut -c1-12
}

# Rows on stdin (psql's unaligned rows split by 0x1e, fields by 0x1f; mariadb's batch rows, escaped,
# fields by tabs) a line a row, fields joined by "|", each value of the JSON columns given written as
# its document: object members sorted by key (duplicates kept, in order), no blanks, numbers and
# strings' characters as parsed. A value that is no JSON stays as it is.
json_columns() { # pg|mysql columns
    python3 -c '
import json, sys
mode, cols = sys.argv[1], {int(c) for c in sys.argv[2].split(",") if c}
data = sys.stdin.read()
def unescape(f):
    out, i = [], 0
    while i < len(f):
        if f[i] == "\\" and i + 1 < len(f):
            out.append({"n": "\n", "t": "\t", "0": "\0", "\\": "\\"}.get(f[i + 1], f[i + 1]))
            i += 2
        else:
            out.append(f[i])
            i += 1
    return "".join(out)
def number(s):
    return ("number", s)
def canonical(v):
    if isinstance(v, tuple) and v[0] == "number":
        return v[1]
    if isinstance(v, tuple):
        return "{" + ",".join(json.dumps(k, ensure_ascii=False) + ":" + canonical(x) for k, x in v[1]) + "}"
    if isinstance(v, list):
        return "[" + ",".join(canonical(x) for x in v) + "]"
    return json.dumps(v, ensure_ascii=False)
def document(f):
    try:
        return canonical(json.loads(f, parse_int=number, parse_float=number, parse_constant=number,
                                    object_pairs_hook=lambda p: ("object", sorted(p, key=lambda m: m[0]))))
    except ValueError:
        return f
if mode == "pg":
    rows = [r.split("\x1f") for r in data.rstrip("\n").split("\x1e")] if data.strip("\n") else []
else:
    rows = [[unescape(f) for f in r.split("\t")] for r in data.split("\n") if r != ""]
for r in rows:
    print("|".join(document(f) if i + 1 in cols and f != "NULL" else f for i, f in enumerate(r)))
' "$1" "$2"
}

# The columns (1-based, comma-separated) of a query's answer that PostgreSQL types json or jsonb.
json_of() { # product database schemas query
    [ "$1" = pg ] || return 0
    printf 'SET search_path = %s;\n%s \\gdesc\n' "$3" "$4" | pg -d "$2" -At -F '|' 2>/dev/null |
        awk -F '|' '$NF == "json" || $NF == "jsonb" { printf "%s%d", (n++ ? "," : ""), NR }' || true
}

# The name of the object a file defines, lower case, without schema, and its kind: its first
# comment line ("-- Function definition script public.f for MySQL").
object_name() { sed -n '1s/^-- .* definition script \(.*\) for .*$/\1/p' "$1" | sed 's/^.*\.//' | tr 'A-Z' 'a-z'; }
object_kind() {
    case $(sed -n '1s/^-- \(.*\) definition script .*$/\1/p' "$1") in
    View) echo views ;; Function) echo functions ;; "Stored procedure") echo procedures ;;
    Trigger) echo triggers ;; *) echo "$2" ;;
    esac
}

# A code object's parameters on the source: "0" when it takes none, and whether it returns a trigger
# or nothing (a function to leave uncalled).
callable() { # product database schemas kind name
    if [ "$1" = pg ]; then
        local k
        k=$([ "$4" = procedures ] && echo p || echo f)
        pg -d "$2" -At -c "SELECT count(*) FROM pg_proc WHERE proname = '$5' AND prokind = '$k' AND pronargs = 0
            AND prorettype NOT IN ('trigger'::regtype, 'void'::regtype, 'event_trigger'::regtype)
            AND pronamespace::regnamespace::text = ANY (string_to_array('$3', ','))"
    else
        my -N -B -e "SELECT count(*) FROM information_schema.ROUTINES r WHERE ROUTINE_SCHEMA = '$2'
            AND ROUTINE_NAME = '$5' AND NOT EXISTS (SELECT 1 FROM information_schema.PARAMETERS p
            WHERE p.SPECIFIC_SCHEMA = r.ROUTINE_SCHEMA AND p.SPECIFIC_NAME = r.ROUTINE_NAME
            AND p.ORDINAL_POSITION > 0)"
    fi
}

# The code objects of a target database dropped, so that each is created anew from its file alone.
drop_code() { # product database
    if [ "$1" = pg ]; then
        pg -d "$2" -At -c "SELECT format('DROP TRIGGER IF EXISTS %I ON %s;', tgname, tgrelid::regclass)
                FROM pg_trigger WHERE NOT tgisinternal
            UNION ALL SELECT format('DROP VIEW IF EXISTS %s CASCADE;', c.oid::regclass) FROM pg_class c
                WHERE relkind = 'v' AND relnamespace::regnamespace::text NOT IN ('pg_catalog', 'information_schema')
            UNION ALL SELECT format('DROP ROUTINE IF EXISTS %s CASCADE;', p.oid::regprocedure) FROM pg_proc p
                WHERE pronamespace::regnamespace::text NOT IN ('pg_catalog', 'information_schema')
                AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')" |
            pg -d "$2" >/dev/null 2>&1 || true
    else
        my -N -B -e "SELECT CONCAT('DROP VIEW IF EXISTS \`', TABLE_NAME, '\`;') FROM information_schema.VIEWS
                WHERE TABLE_SCHEMA = '$2'
            UNION ALL SELECT CONCAT('DROP ', ROUTINE_TYPE, ' IF EXISTS \`', ROUTINE_NAME, '\`;')
                FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '$2'
            UNION ALL SELECT CONCAT('DROP TRIGGER IF EXISTS \`', TRIGGER_NAME, '\`;')
                FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = '$2'" | my -D "$2" 2>/dev/null || true
    fi
}

schemas_given=("${@:-lago-api ledgersmb employees zoneminder}")
printf "%-11s %-10s %-11s %7s %7s %6s %6s %6s %4s %9s\n" schema target kind objects created marked failed called same different
for one in ${schemas_given[*]}; do
    from=$(product "$one")
    to=$([ "$from" = pg ] && echo mysql || echo pg)
    run=$out/$one-$to
    if [ "${MV_REAL_REUSE:-}" != 1 ] || [ ! -d "$run/out" ]; then
        MV_REAL_TARGETS=$to "$root/scripts/real-schemas.sh" "$one" >"$out/$one-$to.schemas.txt" 2>&1 || true
    fi
    source_db=mv_real_src_${one//-/_}
    target_db=mv_real_dst_${one//-/_}_$to
    schemas=$(pg_schemas "$one")
    tschemas=$([ "$to" = pg ] && echo public || echo "")
    drop_code "$to" "$target_db"
    list=$run/objects.txt
    : >"$list"
    section=
    while IFS= read -r line; do
        case $line in
        "echo Importing views "*) section=views ;;
        "echo Importing functions "*) section=functions ;;
        "echo Importing stored procedures "* | "echo Importing procedures "*) section=procedures ;;
        "echo Importing triggers "*) section=triggers ;;
        "echo Importing "*) section= ;;
        ./\"*\"*)
            [ -n "$section" ] || continue
            script=${line#./\"}
            script=${script%%\"*}
            file=$run/out/${script%.sh}.sql
            name=$(object_name "$file")
            kind=$(object_kind "$file" "$section")
            [ -n "$name" ] || name=${script%.sh}
            outcome=created
            detail=-
            if (cd "$run/out" && LANG=C /bin/sh "./$script" </dev/null >/dev/null 2>&1); then
                grep -q 'Migrava: not converted' "$file" && outcome=marked
            elif grep -q 'Migrava: not converted' "$file"; then
                outcome=marked
            else
                outcome=failed
                detail=$(grep -m1 -E '^(ERROR|psql:)' "$run/out/${script%.sh}.log" 2>/dev/null | cut -c1-200 || true)
            fi
            printf '%s\t%s\t%s\t%s\t%s\n' "$kind" "$name" "$outcome" "$detail" "$file" >>"$list"
            ;;
        esac
    done <"$run/out/migrava_all.sh"
    # The calls, once every object stands: a routine may call one created after it.
    mv "$list" "$list.created"
    while IFS=$'\t' read -r kind name outcome detail file; do
        if [ "$outcome" = created ]; then
            q=
            case $kind in
            views)
                q="SELECT * FROM $name" ;;
            functions)
                if [ "$(callable "$from" "$source_db" "$schemas" "$kind" "$name")" != 0 ]; then
                    q="SELECT * FROM $name()"
                fi ;;
            esac
            if [ -n "$q" ]; then
                # A MySQL function is called in a SELECT list; a set-returning PostgreSQL one
                # becomes a MySQL procedure.
                src_q=$q
                tgt_q=$q
                if [ "$kind" = functions ] && [ "$from" = mysql ]; then src_q="SELECT $name()"; fi
                if [ "$kind" = functions ] && [ "$to" = mysql ]; then
                    if grep -q -i '^CREATE PROCEDURE' "$file"; then tgt_q="CALL $name()"; else tgt_q="SELECT $name()"; fi
                fi
                json=$(json_of "$from" "$source_db" "$schemas" "$src_q")
                a=$(answer "$from" "$source_db" "$schemas" "$src_q" "$json")
                b=$(answer "$to" "$target_db" "${tschemas:-public}" "$tgt_q" "$json")
                if [ "$a" = "$b" ]; then outcome=same; else outcome=different; detail="$a / $b"; fi
            fi
        fi
        printf '%s\t%s\t%s\t%s\n' "$kind" "$name" "$outcome" "$detail" >>"$list"
    done <"$list.created"
    rm -f "$list.created"
    for k in views functions procedures triggers; do
        awk -F '\t' -v k="$k" -v s="$one" -v t="$([ "$to" = pg ] && echo PostgreSQL || echo MariaDB)" '
            $1 == k { n++; c[$3]++ }
            END { printf "%-11s %-10s %-11s %7d %7d %6d %6d %6d %4d %9d\n", s, t, k, n,
                  c["created"] + c["same"] + c["different"], c["marked"], c["failed"],
                  c["same"] + c["different"], c["same"], c["different"] }' "$list"
    done
done
