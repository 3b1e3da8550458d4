#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless
# (the Qt window offscreen; the screenshot and desktop tests under their own
# Xvfb), then builds everything again with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole suite there too.
# TOVRIK_SKIP_SANITIZERS=1 leaves the second run out.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
echo "Screenshots: build/screenshots/"

if [ "${TOVRIK_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRIK_SANITIZE=ON
  cmake --build build-asan --parallel
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 600
fi
