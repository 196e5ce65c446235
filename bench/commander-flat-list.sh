#!/bin/bash
# By hand: the commander's flat listing of a generated tree of FOLDERS folders of FILES files each
# (default 100 x 1000): entries per second and the GUI thread's largest timer lateness while the
# rows arrive (the window should answer within a few tens of milliseconds).
#   bench/commander-flat-list.sh [BUILD_DIR] [FOLDERS] [FILES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
folders=${2:-100}
files=${3:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target mv_commander_flat_list_bench >/dev/null
for d in $(seq "$folders"); do
    mkdir "$work/d$d"
    (cd "$work/d$d" && seq "$files" | xargs touch)
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}:strict_string_checks=0
xvfb-run -a "$build/bin/mv_commander_flat_list_bench" "$work"
