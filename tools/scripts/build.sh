#!/usr/bin/env bash
# Configures and builds the game, its tools and its tests in build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIK_WERROR=ON
cmake --build build --parallel
