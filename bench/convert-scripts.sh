#!/bin/bash
# A script-folder conversion by hand: N one-line scripts (default 900) converted by Migrava with
# MULTIPROCESSING, MSSQL to PostgreSQL. Prints the wall time of the conversion walk (up to the
# "Total:" line) and of the whole run, which adds writing the import scripts (migrava_all.sh).
#   bench/convert-scripts.sh [build-dir] [count]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
count=${2:-900}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src"
for i in $(seq 0 $((count - 1))); do
    printf 'select a%d from t;' "$i" >"$work/src/s$(printf %04d "$i").sql"
done
printf '[COMMON]\nMULTIPROCESSING=Yes\n' >"$work/migrava.ini"
now() { date +%s%N; }
start=$(now)
(cd "$work" && HOME=$work "$build/bin/Migrava" /D=FIXED /SOURCE=MSSQL /TARGET=PostgreSQL \
    "/F=$work/src/*.*" /DIR=out </dev/null 2>&1) |
    while IFS= read -r line; do
        case $line in Total:*) echo "$line"; echo "conversion walk: $((($(now) - start) / 1000000)) ms" ;; esac
    done
echo "whole run: $((($(now) - start) / 1000000)) ms"
ls "$work/out"/migrava_all.* >/dev/null
