#!/bin/bash
# By hand: 20 MB of recorded migration program output fed in 4 KiB chunks through the Quick
# Conversion document's runner, raw log and task list; prints the seconds (goal: under 5 s).
#   bench/plugin-output.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target mv_plugin_output_bench >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:strict_string_checks=0
xvfb-run -a "$build/bin/mv_plugin_output_bench" "$root/bench/data/plugin-output.txt" "${2:-20}"
