#!/bin/bash
# By hand: each product grammar's compile time and the parse throughput of a dump of 1,000
# tables with keys, indexes and a function each.
#   bench/parse-grammars.sh [BUILD_DIR] [PG_DUMP MYSQL_DUMP]
# Without dump files the script writes such dumps itself in each product's dump style (pg_dump
# plain with COPY data, mariadb-dump with routines) into a temporary folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pg_dump_file=${2:-}
my_dump_file=${3:-}
if [ -z "$pg_dump_file" ]; then
    pg_dump_file=$work/pg.sql
    {
        echo "SET statement_timeout = 0;"
        echo "SELECT pg_catalog.set_config('search_path', '', false);"
        for i in $(seq 1 1000); do
            cat <<SQL
CREATE TABLE public.t$i (
    id integer NOT NULL,
    name character varying(40) DEFAULT 'n'::character varying,
    amount numeric(12,2),
    ref integer,
    made timestamp without time zone DEFAULT now()
);
ALTER TABLE ONLY public.t$i ADD CONSTRAINT t${i}_pkey PRIMARY KEY (id);
CREATE INDEX t${i}_name_idx ON public.t$i USING btree (name);
CREATE FUNCTION public.f$i(a integer) RETURNS integer
    LANGUAGE plpgsql
    AS \$\$
DECLARE
  n integer := 0;
BEGIN
  SELECT count(*) INTO n FROM public.t$i WHERE id > a;
  IF n > 10 THEN
    RETURN n;
  END IF;
  RETURN 0;
END
\$\$;
COPY public.t$i (id, name, amount, ref, made) FROM stdin;
1	a	1.50	\N	2024-01-01 00:00:00
2	b	2.50	1	2024-01-02 00:00:00
\.

SQL
        done
    } > "$pg_dump_file"
fi
if [ -z "$my_dump_file" ]; then
    my_dump_file=$work/my.sql
    {
        echo "/*M!999999\\- enable the sandbox mode */ "
        echo "/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;"
        for i in $(seq 1 1000); do
            cat <<SQL
DROP TABLE IF EXISTS \`t$i\`;
CREATE TABLE \`t$i\` (
  \`id\` int(11) NOT NULL AUTO_INCREMENT,
  \`name\` varchar(40) DEFAULT 'n',
  \`amount\` decimal(12,2) DEFAULT NULL,
  \`ref\` int(11) DEFAULT NULL,
  PRIMARY KEY (\`id\`),
  KEY \`ix_name\` (\`name\`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
INSERT INTO \`t$i\` VALUES (1,'a',1.50,NULL),(2,'b',2.50,1);
DELIMITER ;;
CREATE DEFINER=\`root\`@\`localhost\` FUNCTION \`f$i\`(a INT) RETURNS int(11)
BEGIN
  DECLARE n INT DEFAULT 0;
  SELECT COUNT(*) INTO n FROM \`t$i\` WHERE id > a;
  IF n > 10 THEN RETURN n; END IF;
  RETURN 0;
END ;;
DELIMITER ;
SQL
        done
    } > "$my_dump_file"
fi

for grammar in PostgreSQL MySQL; do
    start=$(date +%s.%N)
    "$bin/grammarc" "$root/parser/grammars/$grammar/$grammar.mvg" "$work/Grammar/$grammar" 2>/dev/null
    end=$(date +%s.%N)
    printf '%s: grammar compiled in %.1f s\n' "$grammar" "$(echo "$end - $start" | bc)"
done

report() {
    local grammar=$1 dbms=$2 file=$3
    local statements
    statements=$(grep -c ';' "$file" || true)
    # bytes seconds peak-KiB unexpected tree-bytes
    read -r bytes seconds _ unexpected _ < <("$bin/mv_parse_bench" "$file" "$grammar" "$dbms")
    printf '%s: %d bytes, about %d statements in %.3f s: %.2f MB/s, %.0f statements/s, %d unexpected tokens\n' \
        "$grammar" "$bytes" "$statements" "$seconds" "$(echo "$bytes / 1000000 / $seconds" | bc -l)" \
        "$(echo "$statements / $seconds" | bc -l)" "$unexpected"
}
report PostgreSQL 7 "$pg_dump_file"
report MySQL 4 "$my_dump_file"
