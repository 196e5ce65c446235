#!/usr/bin/env python3
"""Figures per kind of a PostgreSQL schema's views, functions and triggers moved to MariaDB.

Migrava reads the source database through the test data source (tables, data and code of its
schemas), the run-wide import script builds everything in a fresh MariaDB database, and each
object is counted by what happened to it:
  equal    a view whose rows MariaDB gives as PostgreSQL does; a function or trigger created
           without a marker (its results are not called here)
  marked   named by the run's "Not converted" report lines
  failed   refused at import, or a view whose rows differ, without a report line

  real_code_to_mysql.py SOURCE_DB SCHEMA[,SCHEMA...] BUILD_BIN_DIR WORK_FOLDER
  (the servers of scripts/services.sh: MV_PG_PORT, MV_MYSQL_PORT, MV_TEST_USER, MV_TEST_PASSWORD,
  ODBCINI in the environment)
"""
import os
import re
import shutil
import subprocess
import sys


def main():
    source, schemas, bindir, work = sys.argv[1], sys.argv[2].split(","), sys.argv[3], sys.argv[4]
    env = dict(os.environ)
    user, password = env["MV_TEST_USER"], env["MV_TEST_PASSWORD"]
    env["PGPASSWORD"] = env["MYSQL_PWD"] = password
    target = source + "_my"
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    my = ["mariadb", "-N", "-B", "--protocol=TCP", "-h", "127.0.0.1", "-P", env["MV_MYSQL_PORT"], "-u", user]
    pg = ["psql", "-X", "-q", "-A", "-t", "-F", "\t", "-P", "null=NULL", "-h", "127.0.0.1", "-p",
          env["MV_PG_PORT"], "-U", user, "-d", source]
    subprocess.run(my + ["-e", "DROP DATABASE IF EXISTS %s; CREATE DATABASE %s CHARACTER SET utf8mb4" %
                         (target, target)], check=True, env=env)
    with open(env["ODBCINI"]) as f:
        ini = "".join("Database=%s\n" % source if l.startswith("Database=") else l for l in f)
    with open(os.path.join(work, "odbc.ini"), "w") as f:
        f.write(ini)
    with open(os.path.join(work, "migrava.ini"), "w") as f:
        f.write("[common]\nimport_system=UNIX\n[mysql]\nhost=127.0.0.1\nport=%s\nuser=%s\ndatabase=%s\n" %
                (env["MV_MYSQL_PORT"], user, target))
    scope = lambda opt: [opt + "=" + ",".join(s + ".%" for s in schemas)]
    run_env = dict(env, HOME=work, ODBCINI=os.path.join(work, "odbc.ini"), MIGRAVA_PASSWORD=password)
    run = subprocess.run([os.path.join(bindir, "Migrava"), "/U=" + user, "/DIR=out", "/IMPS=UNIX", "/NSTOP",
                          "/INI=" + os.path.join(work, "migrava.ini"), "/D=mv_pg", "/TARGET=MySQL"] +
                         scope("/T") + scope("/V") + scope("/FN") + scope("/SP") + scope("/TG"),
                         cwd=work, env=run_env, capture_output=True, text=True)
    with open(os.path.join(work, "migrava.out"), "w") as f:
        f.write(run.stdout + run.stderr)
    imp = subprocess.run(["/bin/sh", "-c", "exec 2>&1; exec ./migrava_all.sh all"], cwd=os.path.join(work, "out"),
                         env=dict(env, LANG="C"), capture_output=True, text=True)
    with open(os.path.join(work, "import.out"), "w") as f:
        f.write(imp.stdout)
    # "Not converted: a (x), b in part (y)" lines name the marked objects
    marked = set()
    for line in run.stdout.splitlines():
        if line.startswith("Not converted: "):
            for name in re.findall(r"(?:^|, )([^,() ]+)(?: in part)? \(", line[len("Not converted: "):]):
                marked.add(name.split(".")[-1].lower())
    # Where the import stops at a table the target refuses, every table it can create is made and
    # each code object is loaded on its own, so that the code is counted whatever the tables do.
    out = os.path.join(work, "out")
    load = lambda path: subprocess.run(my + ["--force", target], stdin=open(path), env=env, capture_output=True,
                                       text=True)
    failed = set(m.lower() for m in re.findall(r"Failed: (\S+)\.sql", imp.stdout))
    if imp.returncode != 0:
        for rounds in range(3):
            for f in sorted(os.listdir(out)):
                if f.endswith("_ddl.sql"):
                    load(os.path.join(out, f))
        failed = set()
    kinds = {"view": "v", "function": "f", "trigger": "t"}
    counts = {}
    for kind, code in kinds.items():
        if kind == "trigger":
            q = ("SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_namespace n "
                 "ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND n.nspname IN (%s)")
        elif kind == "view":
            q = ("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                 "c.relkind IN ('v', 'm') AND n.nspname IN (%s)")
        else:
            q = ("SELECT p.proname FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
                 "p.prokind = 'f' AND p.prorettype <> 'trigger'::regtype AND n.nspname IN (%s) AND NOT EXISTS "
                 "(SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')")
        names = subprocess.run(pg + ["-c", q % ",".join("'%s'" % s for s in schemas)], env=env,
                               capture_output=True, text=True, check=True).stdout.split()
        c = counts.setdefault(kind, {"equal": 0, "marked": 0, "failed": 0, "total": 0})
        for name in names:
            c["total"] += 1
            n = name.lower()
            if n in marked:
                c["marked"] += 1
                continue
            if imp.returncode != 0:
                path = os.path.join(out, name + ".sql")
                made = load(path) if os.path.exists(path) else None
                if made is None or "ERROR" in made.stderr:
                    c["failed"] += 1
                    print("%s %s: %s" % (kind, name, made.stderr.strip()[:200] if made else "no file"))
                    continue
            if kind == "view":
                a = subprocess.run(pg + ["-c", "SELECT * FROM %s.%s ORDER BY 1" % (schemas[0], name)], env=env,
                                   capture_output=True, text=True)
                b = subprocess.run(my + [target, "-e", "SELECT * FROM `%s` ORDER BY 1" % name], env=env,
                                   capture_output=True, text=True)
                same = a.returncode == 0 and b.returncode == 0 and a.stdout.split("\n") == b.stdout.split("\n")
                c["equal" if same else "failed"] += 1
                if not same:
                    print("view %s: %s" % (name, (b.stderr or "rows differ").strip()[:200]))
            elif n in failed:
                c["failed"] += 1
            else:
                c["equal"] += 1
    for kind, c in counts.items():
        print("%-9s %4d: equal %d (%d%%), marked %d, failed %d" % (
            kind, c["total"], c["equal"], 100 * c["equal"] // max(c["total"], 1), c["marked"], c["failed"]))


if __name__ == "__main__":
    main()
