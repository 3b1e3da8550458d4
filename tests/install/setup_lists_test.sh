#!/bin/bash
# The Play command installs only what building and running the game needs;
# the test command installs that and the test rig. Usage: setup_lists_test.sh SOURCE_DIR
set -euo pipefail
setup="$1/tools/scripts/setup.sh"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mapfile -t play < <(bash "$setup" --list play)
mapfile -t all < <(bash "$setup" --list test)
# listed WORD LIST...: whether the word is one of the list
listed() { local w=$1 p; shift; for p in "$@"; do [ "$p" = "$w" ] && return 0; done; return 1; }

# What only the tests, benchmarks and CI use: the test frameworks, X servers
# and window managers, the X input and probe libraries, a sound server, the
# validators of the installed files, the package checker, the fuzzer's compiler.
test_only='^(libgtest-dev|libgmock-dev|googletest|libbenchmark-dev|xvfb|xauth|openbox|xdotool|x11-utils|x11-xkb-utils|libx11-dev|libxdamage-dev|libxtst-dev|desktop-file-utils|appstream|pulseaudio|pipewire.*|lintian|clang.*|libclang.*|imagemagick)$'
for p in "${play[@]}"; do
  [[ $p =~ $test_only ]] && fail "the Play list holds $p, which only the tests need"
done

# The Play list builds and runs the game: a compiler, the build tools, Qt,
# the synthesizer and a General MIDI sound font for the music.
for need in g++ cmake ninja-build pkg-config qt6-base-dev libfluidsynth-dev timgm6mb-soundfont; do
  listed "$need" "${play[@]}" || fail "the Play list lacks $need"
done

# The test command installs everything the Play command does, and the rig.
for p in "${play[@]}"; do
  listed "$p" "${all[@]}" || fail "the test list lacks $p of the Play list"
done
for rig in libgtest-dev xvfb openbox xdotool appstream; do
  listed "$rig" "${all[@]}" || fail "the test list lacks $rig"
done
[ "$(printf '%s\n' "${all[@]}" | sort | uniq -d)" = "" ] || fail "a package is named twice"
bash "$setup" nonsense >/dev/null 2>&1 && fail "an unknown list is taken"

[ "$failures" -eq 0 ] || exit 1
echo "the Play list holds ${#play[@]} packages, the test list ${#all[@]}"
