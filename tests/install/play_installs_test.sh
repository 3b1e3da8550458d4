#!/bin/bash
# What the Play command builds is enough for `cmake --install build`: every
# file the install rules take from the build tree is made by one of the play
# preset's targets (else installing after Play fails on a missing file).
# Usage: play_installs_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build=$2
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The play build preset's targets, from its one line in CMakePresets.json.
line=$(grep -A1 '"name": "play", "configurePreset"' "$source_dir/CMakePresets.json" | grep '"targets"')
mapfile -t targets < <(grep -o '\[.*\]' <<<"$line" | tr -d '[]" ' | tr ',' '\n')
[ ${#targets[@]} -gt 0 ] || { echo "FAIL: no targets of the play preset found"; exit 1; }

commands=$(ninja -C "$build" -t commands "${targets[@]}")
mapfile -t installed < <(find "$build" -name cmake_install.cmake -exec grep -ho 'file(INSTALL .*' {} + |
  grep -o "\"$build/[^\"]*\"" | tr -d '"' | sort -u)
[ ${#installed[@]} -gt 0 ] || { echo "FAIL: no install rule reads the build tree"; exit 1; }

for file in "${installed[@]}"; do
  rel=${file#"$build"/}
  # A file ninja does not make was written while configuring: nothing to build.
  ninja -C "$build" -t query "$rel" >/dev/null 2>&1 || continue
  grep -qE -- "(^|[ >=])($file|$rel)( |$)" <<<"$commands" ||
    fail "cmake --install after Play needs $rel, which none of ${targets[*]} builds"
done

[ "$failures" -eq 0 ] || exit 1
echo "the play preset builds all ${#installed[@]} files the install takes from the build tree"
