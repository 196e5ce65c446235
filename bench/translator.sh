#!/bin/sh
# Translator throughput (run by hand): builds the bench program in the plain tree and runs it on
# trees of 1,000 and 10,000 statements. Exits 2 when the 10,000 rate is below 0.7 of the 1,000 rate.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target translator_bench MVParser mv_grammars
exec "$build/bench/translator_bench" "$build/bin"
