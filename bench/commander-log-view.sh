#!/bin/bash
# By hand: 100,000 and then 200,000 progress lines of a run fed in 4 KiB chunks through the
# commander's output reader and log view; prints the seconds of each (the second should take at
# most about twice the first).
#   bench/commander-log-view.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target mv_commander_log_view_bench >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:strict_string_checks=0
for lines in 100000 200000; do
    xvfb-run -a "$build/bin/mv_commander_log_view_bench" "$lines"
done
