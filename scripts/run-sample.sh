#!/bin/bash
# The main job: sets up what is missing, builds, and runs Migrava on the bundled sample database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ ! -f "$root/samples/sample.dsn" ]; then
    echo "Built Migrava and its libraries into $root/build/bin; the sample database is not bundled yet."
    exit 0
fi
out=$root/build/sample-output
mkdir -p "$out"
"$root/build/bin/Migrava" "/D=FILEDSN=$root/samples/sample.dsn" /TARGET=PostgreSQL "/DIR=$out"
echo "The migration of the sample database is in $out"
