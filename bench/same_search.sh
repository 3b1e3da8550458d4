#!/usr/bin/env bash
# Shows that a change to the solver searches the same positions: two builds
# of the solver's benchmark run the same level sets under a limit of
# positions (the time limit far off, so it never ends a search), fast and
# push-optimal, and every level must end alike in both: the same verdict,
# pushes, moves and positions expanded. A change to the memory a position
# takes moves where the memory runs out: keep NODES below it.
#
#   bash bench/same_search.sh OLD_BENCH NEW_BENCH [NODES] [JOBS] [SET]...
#
# Without sets: bench/data/bench.tvk, bench/data/big.tvk, the game's own
# levels and the two text collections in LEVELS (default ../shared/levels).
set -euo pipefail
cd "$(dirname "$0")/.."
old=$1 new=$2 nodes=${3:-200000} jobs=${4:-3}
shift $(( $# < 4 ? $# : 4 ))
sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
  sets=(bench/data/bench.tvk bench/data/big.tvk assets/data/tovrik.tvk)
  for f in "${LEVELS:-../shared/levels}"/{designed-hard,generated-hard}.txt; do
    if [ -f "$f" ]; then sets+=("$f"); else echo "not found, left out: $f"; fi
  done
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for set in "${sets[@]}"; do
  for mode in fast optimal; do
    flag=(); [ "$mode" = optimal ] && flag=(--optimal)
    for which in old new; do
      bin=$old; [ "$which" = new ] && bin=$new
      # the level, its mode, verdict, pushes, moves and positions; times and memory vary
      nice -n 10 "$bin" "$set" 100000 --jobs="$jobs" --nodes="$nodes" "${flag[@]}" |
        awk '$1 == "level" { print $2, $5, $6, $8, $10, $12 }' >"$out/$which"
    done
    if cmp -s "$out/old" "$out/new"; then
      echo "same   $mode $set ($(wc -l <"$out/old") levels)"
    else
      echo "DIFFER $mode $set:"
      diff "$out/old" "$out/new" | sed 's/^/  /'
      status=1
    fi
  done
done
exit $status
