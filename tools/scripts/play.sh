#!/usr/bin/env bash
# Installs what building and running the game needs, builds the game, its
# game directory (build/gamedir) and the level tools in build/, and starts the
# game there. The tests are left to the test command, which installs the rest.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh play
# Configured once; later builds configure themselves again when CMake files
# change. A build the test command configured keeps its tests.
if [ ! -f build/CMakeCache.txt ]; then
  cmake --preset play
fi
# The game, build/gamedir and the level and art tools ("play" in CMakePresets.json).
cmake --build --preset play
cd build/gamedir
exec ../app/tovrik
