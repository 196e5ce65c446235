#!/bin/bash
# By hand: the line comparison of the commander's difference view and the IDE plug-in over two
# generated files of LINES lines (default 200,000) with PERCENT of the lines changed (default 1):
# seconds and peak memory (goal: under 100 MB).
#   bench/compare-lines.sh [BUILD_DIR] [LINES] [PERCENT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${2:-200000}
percent=${3:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target mv_compare_lines_bench >/dev/null
python3 - "$work" "$lines" "$percent" <<'PY'
import random, sys
work, lines, percent = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
random.seed(1)
words = ["select", "from", "where", "and", "or", "=", "<>", "(", ")", ",", "name", "id", "total", "x", "y"]
left = [" ".join(random.choice(words) for _ in range(random.randint(3, 12))) + f" {i};" for i in range(lines)]
right = []
for line in left:
    roll = random.random() * 100
    if roll < percent / 3:
        continue                      # removed
    if roll < 2 * percent / 3:
        right.append(line + " -- changed")
    elif roll < percent:
        right += [line, "inserted line " + str(random.random())]
    else:
        right.append(line)
open(f"{work}/left.sql", "w").write("\n".join(left) + "\n")
open(f"{work}/right.sql", "w").write("\n".join(right) + "\n")
PY
echo "two files of $lines lines, $percent% changed:"
"$build/bin/mv_compare_lines_bench" "$work/left.sql" "$work/right.sql"
