#!/usr/bin/env python3
"""Writes PostgreSQLBuiltins.sql, the case table of PostgreSQL's built-in functions and operators.

The names come from the server's own lists: pg_proc and pg_operator of pg_catalog, with their
descriptions, grouped by family as the functions-and-operators chapter of the PostgreSQL manual
groups them. Each signature whose argument types have a sample value becomes one view over the
sample tables, with the query that reads it on both servers. Syntax forms the catalog holds no
function for (CASE, COALESCE, LIKE ...) are listed per family beside the catalog's names.

  make_builtin_cases.py [psql arguments...] > PostgreSQLBuiltins.sql
  (default: psql -X -q -A -t -F <unit separator> -d postgres, host and port from PGHOST and PGPORT)
"""
import subprocess
import sys

# family -> names of pg_proc (functions) and pg_operator (operators, as "op:<name>")
FAMILIES = {
    "mathematical": "abs cbrt ceil ceiling degrees div exp factorial floor gcd lcm ln log log10 mod pi "
    "power radians round scale sign sqrt trunc width_bucket acos asin atan atan2 cos cot sin tan "
    "op:+ op:- op:* op:/ op:% op:^ op:|/ op:@ op:& op:| op:# op:<< op:>>",
    "string": "ascii bit_length btrim char_length character_length chr concat concat_ws initcap left "
    "length lower lpad ltrim md5 octet_length repeat replace reverse right rpad rtrim split_part "
    "starts_with strpos substr substring to_hex translate upper quote_ident quote_literal "
    "quote_nullable op:||",
    "pattern matching": "regexp_replace regexp_match regexp_like regexp_count regexp_instr "
    "regexp_substr op:~ op:~* op:!~ op:!~* op:~~ op:~~* op:!~~",
    "formatting": "to_char to_date to_number to_timestamp",
    "date/time": "age date_part date_trunc extract isfinite make_date make_time make_timestamp "
    "justify_days justify_hours now op:+ op:-",
    "conditional": "num_nulls num_nonnulls",
    "aggregate": "avg bit_and bit_or bool_and bool_or count every max min sum string_agg stddev "
    "stddev_pop stddev_samp variance var_pop var_samp",
    "array": "array_append array_cat array_length array_lower array_upper array_position "
    "array_prepend array_remove array_replace array_to_string cardinality string_to_array "
    "array_ndims op:@> op:<@ op:&& op:||",
    "json": "json_build_object jsonb_build_object json_build_array jsonb_build_array to_json to_jsonb json_agg "
    "jsonb_agg json_object_agg json_array_length op:-> op:->>",
}

# Columns of the sample tables by argument type: "one" holds one row, "vals" four (aggregates).
SCALAR = {
    "integer": ["i", "-i"], "bigint": ["b"], "smallint": ["s"], "numeric": ["n", "m"],
    "double precision": ["f", "-f"], "text": ["t", "u"], "character varying": ["v"],
    "date": ["d"], "timestamp without time zone": ["ts"], "time without time zone": ["tm"],
    "boolean": ["bo"],
}
AGGREGATE = {
    "integer": ["i"], "bigint": ["b"], "numeric": ["n"], "double precision": ["f"], "text": ["t"],
    "boolean": ["bo"], "date": ["d"],
}

# Calls written out where a type's sample is no fit (a picture, a field, a length); each stands for
# every signature of its name.
WRITTEN = {
    "round": ["round(n)", "round(n, 2)", "round(f)"], "trunc": ["trunc(n)", "trunc(n, 1)", "trunc(f)"],
    "log": ["log(f * 40)", "log(2.0, n * -8)"], "power": ["power(f, 3)", "power(n, 2)"],
    "div": ["div(n, 5)"], "mod": ["mod(i, 3)", "mod(n, 5)"], "gcd": ["gcd(i * 6, 21)"],
    "lcm": ["lcm(i, 21)"], "factorial": ["factorial(5)"], "width_bucket": ["width_bucket(f, 0, 10, 4)"],
    "atan2": ["atan2(f, 1)"], "acos": ["acos(f / 5)"], "asin": ["asin(f / 5)"], "scale": ["scale(n)"],
    "sqrt": ["sqrt(f)", "sqrt(abs(n))"], "ln": ["ln(f)"], "log10": ["log10(abs(n))"], "exp": ["exp(f)"],
    "cbrt": ["cbrt(f * 8)"], "pi": ["pi()"],
    "lpad": ["lpad(v, 6, '*')", "lpad(t, 4)"], "rpad": ["rpad(v, 6, '-')", "rpad(t, 15)"],
    "left": ["left(t, 5)", "left(t, -2)"], "right": ["right(t, 5)", "right(t, -2)"],
    "repeat": ["repeat(v, 3)"], "replace": ["replace(t, 'o', '0')"], "translate": ["translate(t, 'lo', 'LO')"],
    "split_part": ["split_part(t, ' ', 2)"], "strpos": ["strpos(t, 'World')"],
    "substr": ["substr(t, 3)", "substr(t, 3, 4)"], "substring": ["substring(t, 3, 4)", "substring(t from 7)"],
    "btrim": ["btrim(w)", "btrim(t, 'Hd')"], "ltrim": ["ltrim(w)", "ltrim(t, 'eH')"],
    "rtrim": ["rtrim(w)", "rtrim(t, 'dl')"], "chr": ["chr(i + 58)"], "concat": ["concat(t, i, n)"],
    "concat_ws": ["concat_ws('-', v, i, d)"], "starts_with": ["starts_with(t, 'Hell')"],
    "to_hex": ["to_hex(i * 40)"], "md5": ["md5(t)"],
    "regexp_replace": ["regexp_replace(t, 'o(.)', '0\\1')", "regexp_replace(t, '[aeiou]', '_', 'g')"],
    "regexp_match": ["(regexp_match(t, 'W(or)'))[1]"], "regexp_like": ["regexp_like(t, '^h', 'i')"],
    "regexp_count": ["regexp_count(t, 'o')"], "regexp_instr": ["regexp_instr(t, 'o')"],
    "regexp_substr": ["regexp_substr(t, 'W[a-z]+')"],
    "to_char": ["to_char(ts, 'YYYY-MM-DD HH24:MI:SS')", "to_char(d, 'DD/MM/YYYY')", "to_char(ts, 'FMMonth')",
                "to_char(n, 'FM999990.00')", "to_char(d, 'Dy DD Mon')"],
    "to_date": ["to_date('05 Dec 2023', 'DD Mon YYYY')", "to_date('2024-03-15', 'YYYY-MM-DD')"],
    "to_number": ["to_number('12,454.8', '99G999D9')"],
    "to_timestamp": ["to_timestamp('2024-03-15 10:20', 'YYYY-MM-DD HH24:MI')::timestamp"],
    "age": ["age(ts, timestamp '2020-01-01')"], "date_part": ["date_part('month', ts)", "date_part('dow', d)"],
    "date_trunc": ["date_trunc('month', ts)", "date_trunc('hour', ts)"],
    "extract": ["extract(year from d)", "extract(doy from ts)"], "isfinite": ["isfinite(d)"],
    "make_date": ["make_date(2024, 2, i)"], "make_time": ["make_time(8, i, 30)"],
    "make_timestamp": ["make_timestamp(2024, 2, i, 10, 30, 0)"],
    "justify_days": ["justify_days(interval '35 days')::text"], "justify_hours": ["justify_hours(interval '27 hours')::text"],
    "now": ["now() > ts"],
    "string_agg": ["string_agg(t, ',' ORDER BY k)"], "count": ["count(*)", "count(t)"],
    "array_append": ["array_to_string(array_append(ARRAY[1, 2], 3), ',')"],
    "array_cat": ["array_to_string(array_cat(ARRAY['a', 'b'], ARRAY['c']), '')"],
    "array_length": ["array_length(ARRAY[4, 5, 6], 1)"], "array_lower": ["array_lower(ARRAY[4, 5, 6], 1)"],
    "array_upper": ["array_upper(ARRAY[4, 5, 6], 1)"], "array_position": ["array_position(ARRAY['a', 'b', 'c'], 'b')"],
    "array_prepend": ["array_to_string(array_prepend(0, ARRAY[1, 2]), ',')"],
    "array_remove": ["array_to_string(array_remove(ARRAY[1, 2, 1], 1), ',')"],
    "array_replace": ["array_to_string(array_replace(ARRAY[1, 2, 1], 1, 9), ',')"],
    "array_to_string": ["array_to_string(ARRAY['x', v, t], '/')", "array_to_string(ARRAY[i, 8], ', ')"],
    "cardinality": ["cardinality(ARRAY[1, 2, 3, 4])"],
    "string_to_array": ["array_length(string_to_array(t, ' '), 1)"], "array_ndims": ["array_ndims(ARRAY[1, 2])"],
    "num_nulls": ["num_nulls(t, NULL, i)"], "num_nonnulls": ["num_nonnulls(t, NULL, i)"],
    # JSON members of each kind; keys in jsonb's order (shorter first), which the reading sorts them by
    "json_build_object": ["json_build_object('a', i, 'b', t)", "json_build_object('d', d, 'bo', bo, 'ts', ts)"],
    "jsonb_build_object": ["jsonb_build_object('m', m, 'v', v)"],
    "json_build_array": ["json_build_array(i, v, bo)"], "jsonb_build_array": ["jsonb_build_array(f, d)"],
    "to_json": ["to_json(ARRAY[i, 8])", "to_json(ARRAY(SELECT k FROM vals ORDER BY k DESC))"],
    "to_jsonb": ["to_jsonb(ARRAY[v, t])"],
    "json_agg": ["json_agg(t ORDER BY k)", "json_agg(json_build_object('k', k, 'n', n) ORDER BY k)"],
    "jsonb_agg": ["jsonb_agg(bo ORDER BY k)", "jsonb_agg(d ORDER BY k)"],
    "json_object_agg": ["json_object_agg(k, t)"], "json_array_length": ["json_array_length(to_json(ARRAY[i, 8]))"],
}
# Operators by family: the expressions each stands for.
OPERATORS = {
    "mathematical": {"+": ["i + n", "f + i"], "-": ["i - n"], "*": ["n * 3"], "/": ["i / 2", "f / 4", "n / 4"],
                     "%": ["i % 4"], "^": ["f ^ 2"], "|/": ["|/ f"], "@": ["@ n"], "&": ["i & 3"],
                     "|": ["i | 8"], "#": ["i # 5"], "<<": ["i << 2"], ">>": ["i >> 1"]},
    "string": {"||": ["t || '!'", "v || i"]},
    "pattern matching": {"~": ["t ~ 'W.r'"], "~*": ["t ~* '^h'"], "!~": ["t !~ 'x'"],
                         "!~*": ["t !~* 'HELLO'"], "~~": ["t LIKE 'He%'"], "~~*": ["t ILIKE 'he%'"],
                         "!~~": ["t NOT LIKE '%z'"]},
    "date/time": {"+": ["d + 5", "ts + interval '90 minutes'", "d + tm"],
                  "-": ["d - 3", "d - date '2024-01-01'", "ts - interval '2 days'"]},
    "json": {"->": ["json_build_object('a', i, 'b', t) -> 'b'", "to_json(ARRAY[i, 8]) -> 1"],
             "->>": ["json_build_object('a', i, 'b', t) ->> 'a'", "jsonb_build_object('x', NULL::text) ->> 'x'"]},
    "array": {"@>": ["ARRAY[1, 2, 3] @> ARRAY[i - 5]"], "<@": ["ARRAY[i] <@ ARRAY[1, 7]"],
              "&&": ["ARRAY[1, 2] && ARRAY[2, 5]"], "||": ["array_to_string(ARRAY[1, 2] || 3, ',')"]},
}
# Syntax forms of a family that pg_proc does not list.
SYNTAX = {
    "conditional": ["CASE WHEN i > 5 THEN 'big' ELSE 'small' END", "CASE i WHEN 7 THEN 'seven' END",
                    "coalesce(NULL, t)", "nullif(i, 7)", "greatest(i, 3, 9)", "least(n, 0)",
                    "greatest(v, 'b')"],
    "string": ["position('World' in t)", "trim(both 'H' from t)", "trim(w)", "overlay(t placing 'XX' from 2 for 3)",
               "t = 'Hello World'"],
    "pattern matching": ["t SIMILAR TO 'H%'", "t NOT ILIKE '%WORLD'"],
    "date/time": ["current_date >= d", "extract(epoch from ts)", "extract(isodow from d)", "d::timestamp"],
    "array": ["i = ANY (ARRAY[1, 7])", "v IN ('abc', 'x')", "t <> ALL (ARRAY['a', 'b'])"],
    "mathematical": ["i::numeric / 3", "-n", "n::integer", "f::integer"],
}
SETUP = """--@ setup pg
CREATE TABLE one (i integer, b bigint, s smallint, n numeric(12,4), m numeric(8,2), f double precision,
  t text, u text, v varchar(20), w varchar(20), d date, ts timestamp, tm time, bo boolean);
INSERT INTO one VALUES (7, 12345678901, -3, -12.3456, 2.50, 2.5, 'Hello World', 'ÉtÉ', 'abc', '  pad  ',
  '2024-02-29', '2024-03-15 10:20:30', '08:45:00', true);
CREATE TABLE vals (k integer, i integer, b bigint, n numeric(10,2), f double precision, t text, bo boolean,
  d date);
INSERT INTO vals VALUES (1, 4, 10, 1.50, 0.5, 'b', true, '2024-01-02'), (2, 9, 20, 2.25, 1.5, 'a', true, '2023-05-06'),
  (3, 12, 30, NULL, 3.0, 'c', false, '2024-07-08'), (4, 7, 40, 4.00, 2.0, NULL, true, NULL);
"""


def query(psql, sql):
    out = subprocess.run(psql + ["-c", sql], check=True, capture_output=True, text=True).stdout
    return [line.split("\x1f") for line in out.splitlines() if line]


def main():
    psql = ["psql", "-X", "-q", "-A", "-t", "-F", "\x1f"] + (sys.argv[1:] or ["-d", "postgres"])
    procs = {}
    for name, args, kind, desc in query(
            psql, "SELECT p.proname, pg_get_function_arguments(p.oid), p.prokind, "
            "coalesce(obj_description(p.oid, 'pg_proc'), '') FROM pg_proc p WHERE p.pronamespace = "
            "'pg_catalog'::regnamespace AND p.prokind IN ('f', 'a') ORDER BY 1, 2"):
        procs.setdefault(name, []).append((args, kind, desc))
    operators = {}
    for name, left, right, desc in query(
            psql, "SELECT o.oprname, format_type(o.oprleft, NULL), format_type(o.oprright, NULL), "
            "coalesce(obj_description(o.oid, 'pg_operator'), '') FROM pg_operator o WHERE "
            "o.oprnamespace = 'pg_catalog'::regnamespace ORDER BY 1, 2, 3"):
        operators.setdefault(name, []).append((left, right, desc))
    out = ["-- Generated by make_builtin_cases.py from the server's pg_proc and pg_operator: one view per",
           "-- case of a built-in function or operator; the object's kind is its family.", SETUP.rstrip()]
    cases = []
    for family, names in FAMILIES.items():
        for entry in names.split():
            if entry.startswith("op:"):
                op = entry[3:]
                if op not in operators:
                    continue
                desc = operators[op][0][2]
                for expr in OPERATORS.get(family, {}).get(op, []):
                    cases.append((family, "operator %s: %s" % (op, desc), expr, False))
                continue
            if entry not in procs:
                continue
            signatures = procs[entry]
            aggregate = signatures[0][1] == "a"
            desc = next((d for _, _, d in signatures if d), "")
            exprs = WRITTEN.get(entry)
            if exprs is None:
                exprs = []
                samples = AGGREGATE if aggregate else SCALAR
                for args, _, _ in signatures:
                    types = [a.strip() for a in args.split(",")] if args else []
                    if any(t not in samples for t in types):
                        continue
                    exprs.append("%s(%s)" % (entry, ", ".join(samples[t][0] for t in types)))
                    if len(exprs) == 2:
                        break
            for expr in exprs:
                cases.append((family, "%s: %s" % (entry, desc), expr, aggregate))
        for expr in SYNTAX.get(family, []):
            cases.append((family, "syntax", expr, False))

    # Each case is created on the server in a schema of its own: a case the server refuses is left
    # out, and a truth value is read as a number on both servers.
    setup = SETUP.split("\n", 1)[1]
    subprocess.run(psql + ["-c", "DROP SCHEMA IF EXISTS mv_builtin_cases CASCADE; CREATE SCHEMA mv_builtin_cases"],
                   check=True, capture_output=True)
    scratch = psql + ["-v", "ON_ERROR_STOP=1"]
    subprocess.run(scratch + ["-c", "SET search_path = mv_builtin_cases; " + setup], check=True,
                   capture_output=True)
    serial = 0
    for family, what, expr, aggregate in cases:
        name = "bi_%03d" % (serial + 1)
        view = "CREATE VIEW %s AS SELECT %s AS r FROM %s;" % (name, expr, "vals" if aggregate else "one")
        made = subprocess.run(scratch + ["-c", "SET search_path = mv_builtin_cases; " + view +
                                         " SELECT format_type(atttypid, NULL) FROM pg_attribute WHERE "
                                         "attrelid = '%s'::regclass AND attname = 'r'" % name],
                              capture_output=True, text=True)
        if made.returncode != 0:
            sys.stderr.write("left out: %s: %s" % (expr, made.stderr))
            continue
        serial += 1
        kind = made.stdout.strip()
        read = ("SELECT CASE WHEN r THEN 1 WHEN NOT r THEN 0 END FROM %s;" % name if kind == "boolean"
                else "SELECT r FROM %s;" % name)
        # a document read without blanks, as jsonb orders its keys; the samples hold no ", " nor ": "
        pg_read = ("SELECT replace(replace(r::jsonb::text, ': ', ':'), ', ', ',') FROM %s;" % name
                   if kind in ("json", "jsonb") else read)
        my_read = "SELECT JSON_COMPACT(r) FROM %s;" % name if kind in ("json", "jsonb") else read
        out += ["--@ object %s %s" % (name, family.replace(" ", "_").replace("/", "_")),
                "-- %s" % what, view, "--@ call pg", pg_read, "--@ call mysql", my_read]
    subprocess.run(psql + ["-c", "DROP SCHEMA mv_builtin_cases CASCADE"], check=True, capture_output=True)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
