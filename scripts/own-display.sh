#!/bin/bash
# Runs one window test program on a virtual display of its own: Xvfb picks a free display number
# (-displayfd), only a client holding this run's cookie may connect, and the server stops with the
# program. Windows of tests run in parallel cannot take each other's focus. Listing the tests opens
# no display; without Xvfb the program runs as it is (it skips or, in CI, fails saying why).
set -uo pipefail
for arg in "$@"; do
    if [ "$arg" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done
if ! command -v Xvfb >/dev/null; then
    exec "$@"
fi
# A folder whose run was killed (a test's timeout sends KILL, which no trap sees) goes with a later
# start: the process named in its "owner" file is no longer this script.
for old in "${TMPDIR:-/tmp}"/mv-display.*; do
    if [ ! -O "$old" ] || [ ! -s "$old/owner" ]; then
        continue
    fi
    owner=$(cat "$old/owner" 2>/dev/null)
    if [ -n "$owner" ] && ! grep -qs own-display "/proc/$owner/cmdline"; then
        rm -rf "$old"
    fi
done
work=$(mktemp -d "${TMPDIR:-/tmp}/mv-display.XXXXXX") || exit 1
echo "$$" >"$work/owner"
server=""
program=""
# shellcheck disable=SC2317 # called by the traps
stop() {
    if [ -n "$program" ]; then
        kill "$program" 2>/dev/null
        wait "$program" 2>/dev/null
    fi
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
cookie=$(mcookie)
: >"$work/server"
: >"$work/client"
# The server takes every cookie in its file, whatever display the entry names.
xauth -q -f "$work/server" add :0 . "$cookie"
mkfifo "$work/ready"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -auth "$work/server" \
    3>"$work/ready" 2>"$work/xvfb.log" &
server=$!
display=""
read -r -t 60 display <"$work/ready"
if [ -z "$display" ]; then
    echo "own-display: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display" XAUTHORITY="$work/client"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
# In the background, so that a TERM (a test's timeout) stops the program and the server at once.
"$@" &
program=$!
wait "$program"
status=$?
program=""
exit "$status"
