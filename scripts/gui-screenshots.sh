#!/bin/bash
# Saves a PNG of each window and dialog of one windowed program, for a reviewer:
#   scripts/gui-screenshots.sh NAME [BUILD]
# NAME is the program (MigravaWzd, MigravaCommander, mvide); BUILD the build tree (build/san).
# Each program has a companion "<NAME>Screenshots" that opens its windows and writes
# one PNG per window, named after it, into build/screenshots/<folder>/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: gui-screenshots.sh NAME [BUILD]}
build=${2:-$root/build/san}
case "$name" in
    MigravaWzd) folder=wizard ;;
    MigravaCommander) folder=commander ;;
    mvide) folder=plugin ;;
    *) echo "gui-screenshots.sh: no windowed program named \"$name\"" >&2; exit 2 ;;
esac
shots="${name}Screenshots"
cmake --build "$build" --target "$name" "$shots"
out=$root/build/screenshots/$folder
rm -rf "$out"
mkdir -p "$out"
# A sanitizer build reports leaks with whole stacks against the project's suppressions; libxkbcommon
# hands strndup a counted, unterminated name when Qt opens the X display.
# Widgets draw without GL; Mesa's GLX state, left behind by its driver once unloaded, has no module name
# left for a suppression to match.
export QT_XCB_GL_INTEGRATION=${QT_XCB_GL_INTEGRATION:-none}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}:fast_unwind_on_malloc=0:strict_string_checks=0" xvfb-run -a -s "-screen 0 1600x1200x24" "$build/tests/$shots" "$out"
count=$(find "$out" -name '*.png' | wc -l)
echo "$count screenshots in $out"
[ "$count" -gt 0 ]
