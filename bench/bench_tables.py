#!/usr/bin/env python3
"""The benches' table set as SQL on stdout: 1,000 tables, each with a primary key, an index and a
foreign key to the one before.
  bench_tables.py pg SCHEMA [--functions] [--rows]
  bench_tables.py mysql DATABASE [--functions] [--rows]
--functions adds a function per table that counts its rows, --rows two rows per table."""
import sys

product, space = sys.argv[1], sys.argv[2]
functions = "--functions" in sys.argv[3:]
rows = "--rows" in sys.argv[3:]
count = 1000

if product == "pg":
    print("SET client_min_messages = warning; DROP SCHEMA IF EXISTS %s CASCADE; CREATE SCHEMA %s;" % (space, space))
    for i in range(count):
        ref = "" if i == 0 else ", ref integer REFERENCES %s.t%04d (id)" % (space, i - 1)
        print("CREATE TABLE %s.t%04d (id integer PRIMARY KEY, name varchar(40) NOT NULL DEFAULT 'x',"
              " amount numeric(12,2), created timestamp%s);" % (space, i, ref))
        print("CREATE INDEX t%04d_name ON %s.t%04d (name);" % (i, space, i))
        if rows:
            print("INSERT INTO %s.t%04d (id, name, amount) VALUES (1, 'a\tb', 1.50), (2, 'c\\d', NULL);"
                  % (space, i))
        if functions:
            print("CREATE FUNCTION %s.f%04d(a integer) RETURNS integer LANGUAGE plpgsql AS $$\n"
                  "DECLARE\n  n integer := 0;\nBEGIN\n"
                  "  SELECT count(*) INTO n FROM %s.t%04d WHERE id > a;\n"
                  "  IF n > 10 THEN\n    RETURN n;\n  END IF;\n  RETURN 0;\nEND\n$$;" % (space, i, space, i))
elif product == "mysql":
    print("DROP DATABASE IF EXISTS `%s`; CREATE DATABASE `%s`; USE `%s`;" % (space, space, space))
    for i in range(count):
        ref = "" if i == 0 else ", ref int, FOREIGN KEY (ref) REFERENCES t%04d (id)" % (i - 1)
        print("CREATE TABLE t%04d (id int PRIMARY KEY, name varchar(40) NOT NULL DEFAULT 'x',"
              " amount decimal(12,2), created datetime%s, KEY t%04d_name (name));" % (i, ref, i))
        if rows:
            print("INSERT INTO t%04d (id, name, amount) VALUES (1, 'a\\tb', 1.50), (2, 'c\\\\d', NULL);" % i)
        if functions:
            print("DELIMITER ;;\nCREATE FUNCTION f%04d(a INT) RETURNS int READS SQL DATA\nBEGIN\n"
                  "  DECLARE n INT DEFAULT 0;\n  SELECT COUNT(*) INTO n FROM t%04d WHERE id > a;\n"
                  "  IF n > 10 THEN RETURN n; END IF;\n  RETURN 0;\nEND ;;\nDELIMITER ;" % (i, i))
else:
    sys.exit("unknown product " + product)
