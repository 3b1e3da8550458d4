#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the game
# directory that the build prepares (build/gamedir).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/build.sh
cd build/gamedir
exec ../app/tovrik
