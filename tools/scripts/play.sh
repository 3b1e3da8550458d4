#!/usr/bin/env bash
# Installs what is missing, builds the game (only the game: the tests are
# built by the test command) and starts it in the game directory that the
# build prepares (build/gamedir).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh
# Configured once; later builds configure themselves again when CMake files change.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIK_WERROR=ON
fi
cmake --build build --parallel --target tovrik gamedir
cd build/gamedir
exec ../app/tovrik
