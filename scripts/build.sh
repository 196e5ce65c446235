#!/bin/sh
# Configures and builds one tree: scripts/build.sh <build-dir> [extra cmake options]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
