#!/bin/sh
# Configures and builds one tree: scripts/build.sh <build-dir> [extra cmake options]
# MV_JOBS limits the parallel compile jobs (default: every core).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "${MV_JOBS:-$(nproc)}"
