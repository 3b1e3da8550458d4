#!/usr/bin/env bash
# Time and peak memory of "tovrik-levels check" over a level file (the
# shipped set unless one is named), beside the budget of 40 MB. The budget
# is for one search, so the levels are checked one at a time (--jobs 1).
# Never fails: it only prints.
#   bash bench/solver_check.sh [BUILD_DIR] [LEVELFILE]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
levels=${2:-assets/data/tovrik.tvk}
tool=$build/tools/levels/tovrik-levels
if [ ! -x "$tool" ]; then
    echo "solver_check: build $tool first"
    exit 0
fi
out=$(mktemp)
/usr/bin/time -v "$tool" check "$levels" --jobs 1 >/dev/null 2>"$out"
peak=$(awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}' "$out")
wall=$(awk '/Elapsed \(wall clock\)/ {print $NF}' "$out")
rm -f "$out"
echo "check $levels: wall $wall, peak $((peak / 1024)) MB (budget 40 MB)"
if command -v hyperfine >/dev/null; then
    hyperfine --warmup 1 --runs 5 "$tool check $levels --jobs 1" 2>&1 | grep -E "Time|Range"
fi
exit 0
