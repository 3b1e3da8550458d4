#!/bin/bash
# The art tool's forms from the command line: --sheets takes a level file and
# a folder and draws the sheets; a wrong form is the usage and status 2, and
# --help is the usage and status 0. Usage: art_tool_test.sh TOVRIK_ART
set -euo pipefail
art=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A level file of two tiny levels: the man, a crate and a goal between walls.
level=$(printf '0%.0s' $(seq 100))1111110000000000000016423100000000000000111111$(printf '0%.0s' $(seq 134))
[ ${#level} -eq 280 ] || { echo "FAIL: the test's level is ${#level} digits"; exit 1; }
printf '%s%s' "$level" "$level" >"$tmp/two.tvk"

status=0
"$art" --sheets "$tmp/two.tvk" "$tmp/sheets" >"$tmp/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--sheets FILE DIR ended with $status: $(cat "$tmp/out")"
[ -s "$tmp/sheets/sheet1.png" ] || fail "--sheets FILE DIR drew no sheet1.png"

# args|status: forms that are not one of the three
while IFS='|' read -r args want; do
  status=0
  # shellcheck disable=SC2086
  "$art" $args >"$tmp/out" 2>&1 || status=$?
  [ "$status" -eq "$want" ] || fail "tovrik_art $args ended with $status, not $want"
  grep -q '^usage: tovrik_art' "$tmp/out" || fail "tovrik_art $args did not print the usage"
done <<TABLE
|2
--sheets $tmp/two.tvk|2
--sheets $tmp/two.tvk $tmp/a $tmp/b|2
--preview $tmp/p --sheets $tmp/two.tvk $tmp/s|2
$tmp/x $tmp/y|2
--help|0
TABLE

[ "$failures" -eq 0 ] || exit 1
echo "the art tool's forms hold"
