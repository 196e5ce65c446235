#!/bin/bash
# The test command: installs what is missing, builds the sanitizer tree (warnings are errors),
# starts the test databases, runs every test and the fuzz harnesses over their saved corpora,
# and stops the databases. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

san=$root/build/san
# Warnings are errors here, so that a new one fails CI.
"$root/scripts/build.sh" "$san" -DMV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DMV_WERROR=ON

services=$root/build
trap '"$root/scripts/services.sh" stop "$services"' EXIT
"$root/scripts/services.sh" start "$services"
# shellcheck disable=SC1091
. "$services/services/env.sh"

# A golden-update run rewrites the files the tests compare to: never in the test command.
unset MV_UPDATE_GOLDENS
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:fast_unwind_on_malloc=0:suppressions=$root/scripts/asan.supp
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each window test (label gui) starts a virtual display of its own (scripts/own-display.sh).
ctest --test-dir "$san" --output-on-failure -j "$(nproc)" --label-exclude nosan "$@"

# The fuzz harnesses (clang-14, a tree of their own), each once over its saved corpus.
"$root/scripts/fuzz.sh" build
"$root/scripts/fuzz.sh" check

# Tests that cannot run under the sanitizers (a hosted JVM) run in the plain tree.
if ctest --test-dir "$san" -N -L nosan 2>/dev/null | grep -q "Total Tests: [1-9]"; then
    "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMV_WERROR=ON
    ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" -L nosan
fi
