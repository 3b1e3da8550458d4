#!/usr/bin/env bash
# Configures and builds the game, its tools and its tests in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh test
cmake --preset default
cmake --build --preset default
