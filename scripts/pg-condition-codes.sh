#!/bin/sh
# Writes rules/precompiled/PostgresConditions.xslt from the server's own list of conditions
# (errcodes.txt of the PostgreSQL installation): each PL/pgSQL condition name with its SQLSTATE.
#   scripts/pg-condition-codes.sh [errcodes.txt]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
list=${1:-$(find /usr/share/postgresql -name errcodes.txt | sort -V | tail -1)}
out=$root/rules/precompiled/PostgresConditions.xslt
{
    printf '%s\n' '<?xml version="1.0"?>' \
        '<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform">' \
        '<!-- PostgreSQL'"'"'s condition names and their SQLSTATEs, " name:CODE" each, written by' \
        '     scripts/pg-condition-codes.sh from the server'"'"'s errcodes.txt. -->' \
        '<xslt:variable name="pg-conditions">'
    awk 'NF == 4 && $1 ~ /^[0-9A-Z]{5}$/ { printf " %s:%s\n", $4, $1 }' "$list"
    printf '%s\n' ' </xslt:variable>' '</xslt:stylesheet>'
} >"$out"
echo "$out: $(grep -c "^ [a-z_]*:" "$out") conditions"
