#!/usr/bin/env python3
"""Writes MariaDbBuiltins.sql: one view per example of MariaDB's own help tables.

The families are help categories (mysql.help_topic joined with mysql.help_category). Each
example SELECT becomes a view made on the server; an example the server refuses, or whose
result changes from run to run, is left out. Tables an example creates become the corpus's
setup under names of the topic's own.

    MYSQL_PWD=... generate_mariadb_builtins.py HOST PORT USER SCRATCH_DATABASE > MariaDbBuiltins.sql
"""
import re
import subprocess
import sys

FAMILIES = [
    ("String Functions", "string"),
    ("Numeric Functions", "numeric"),
    ("Date and Time Functions", "datetime"),
    ("Control flow functions", "control"),
    ("Functions and Modifiers for Use with GROUP BY", "groupby"),
    ("Bit Functions", "bit"),
    # MariaDB files its comparison and logical operators under the parent category.
    ("Functions", "operators"),
]

# Results that differ between two calls, or depend on the session, the server or the clock.
VOLATILE = re.compile(
    r"\b(NOW|CURDATE|CURTIME|CURRENT_DATE|CURRENT_TIME|CURRENT_TIMESTAMP|LOCALTIME|LOCALTIMESTAMP|"
    r"SYSDATE|UTC_DATE|UTC_TIME|UTC_TIMESTAMP|RAND|UUID|UUID_SHORT|CONNECTION_ID|USER|VERSION|"
    r"DATABASE|SLEEP|BENCHMARK|LAST_INSERT_ID|ROW_COUNT|FOUND_ROWS|NEXTVAL|LASTVAL|SETVAL|"
    r"RANDOM_BYTES|SYS_GUID)\b|@|\bUNIX_TIMESTAMP\s*\(\s*\)|\bINTO\b|\bSESSION\b|\bGLOBAL\b",
    re.IGNORECASE)

OUTPUT_LINE = re.compile(r"^\s*([+|]|Query OK|Records:|Warnings?:|ERROR|Empty set|\d+ rows? in set|"
                         r"Note|Level|URL:)")


def client(args, database, sql, raw=True):
    return subprocess.run(["mariadb", "-N", "-B"] + (["-r"] if raw else []) +
                          ["--protocol=TCP", "-h", args[0], "-P", args[1], "-u", args[2], database],
                          input=sql, capture_output=True, text=True)


def unescaped(field):
    """A field of the client's batch output without its escapes."""
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t", "0": "\0"}.get(m.group(1), m.group(1)), field)


def statements(text):
    """The example section's statements, without prompts and printed results."""
    lines = []
    for line in text.split("\n"):
        line = re.sub(r"^(MariaDB|mysql)( \[[^\]]*\])?> ?|^\s*-> ", "", line)
        if OUTPUT_LINE.match(line):
            continue
        lines.append(line)
    body = "\n".join(lines)
    result, current, quote = [], "", None
    for c in body:
        current += c
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"`":
            quote = c
        elif c == ";":
            result.append(current[:-1].strip())
            current = ""
    return [s for s in result if s]


def top_level_items(select_list):
    items, depth, quote, current = [], 0, None, ""
    for c in select_list:
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"`":
            quote = c
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == "," and depth == 0:
            items.append(current)
            current = ""
            continue
        current += c
    items.append(current)
    return items


def select_list_end(sql):
    """Where the top-level select list of sql ends (its FROM, or the end)."""
    depth, quote = 0, None
    for i, c in enumerate(sql):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"`":
            quote = c
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth == 0 and re.match(r"\s(FROM|WHERE|GROUP|ORDER|LIMIT|HAVING|WINDOW)\b", sql[i:], re.I):
            return i
    return len(sql)


def slug(text):
    return re.sub(r"[^a-z0-9]+", "_", text.replace("\\", "").lower()).strip("_")[:28]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    args = sys.argv[1:]
    scratch = args[3]
    topics = client(args, "mysql",
                    "SELECT c.name, t.name, t.description FROM mysql.help_topic t "
                    "JOIN mysql.help_category c USING (help_category_id) ORDER BY c.name, t.name",
                    raw=False).stdout
    families = dict(FAMILIES)
    cases, setup, numbers = [], [], {}
    made = client(args, scratch, "SELECT 1")
    if made.returncode != 0:
        sys.exit(made.stderr)
    for row in topics.split("\n"):
        fields = row.split("\t")
        if len(fields) != 3 or fields[0] not in families:
            continue
        family, topic = families[fields[0]], unescaped(fields[1]).replace("\\", "")
        description = unescaped(fields[2])
        if "Examples" not in description:
            continue
        examples = re.sub(r"^Examples\s*\n-+\n", "", description[description.index("Examples"):])
        tables, topic_setup = {}, []
        for sql in statements(examples):
            head = sql.split(None, 1)[0].upper() if sql.split() else ""
            for name, renamed in tables.items():
                sql = re.sub(r"(?<![\w`.])`?%s`?(?![\w`])" % re.escape(name), renamed, sql)
            created = re.match(r"CREATE\s+(OR\s+REPLACE\s+)?TABLE\s+(IF\s+NOT\s+EXISTS\s+)?`?(\w+)`?", sql, re.I)
            if created and not sql.upper().startswith("CREATE TABLE BI_"):
                renamed = "bi_%s_%s" % (slug(topic)[:20], created.group(3).lower())
                tables[created.group(3)] = renamed
                sql = sql[:created.start(3)] + renamed + sql[created.end(3):].lstrip("`")
            if head in ("CREATE", "INSERT") and re.match(r"(CREATE\s+(OR\s+REPLACE\s+)?TABLE|INSERT)\b", sql, re.I):
                if client(args, scratch, sql + ";").returncode == 0:
                    topic_setup.append(sql + ";")
                continue
            if head != "SELECT" or VOLATILE.search(sql):
                continue
            end = select_list_end(sql[6:]) + 6
            if end < len(sql) and not re.search(r"\bbi_\w+", sql[end:]):
                continue
            columns = len(top_level_items(sql[6:end]))
            numbers[family] = numbers.get(family, 0) + 1
            name = ("bi_%s_%03d_%s" % (family, numbers[family], slug(topic))).rstrip("_")
            view = "CREATE VIEW %s (%s) AS %s" % (name, ", ".join("c%d" % (i + 1) for i in range(columns)), sql)
            order = " ORDER BY " + ", ".join(str(i + 1) for i in range(columns)) if end < len(sql) else ""
            call = "SELECT * FROM %s%s;" % (name, order)
            check = client(args, scratch, "DROP VIEW IF EXISTS %s;\n%s;\n%s\n%s" % (name, view, call, call))
            if check.returncode != 0:
                continue
            half = check.stdout[:len(check.stdout) // 2]
            if half * 2 != check.stdout:
                continue
            cases.append((family, topic, name, view, call))
        setup.extend(topic_setup)
    print("-- MariaDB's built-ins as its help tables list them (mysql.help_topic with mysql.help_category),")
    print("-- one view per example the help gives; written by generate_mariadb_builtins.py, do not edit.")
    print("-- An object's kind is its family.")
    print("--@ setup mysql")
    for sql in setup:
        print(sql)
    print("--@ setup pg")
    for family, topic, name, view, call in cases:
        print("--@ object %s %s" % (name, family))
        print("-- %s" % topic)
        print(view)
        print("--@ call mysql")
        print(call)
        print("--@ call pg")
        print(call)


if __name__ == "__main__":
    main()
