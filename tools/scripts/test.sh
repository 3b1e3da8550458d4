#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless
# (the Qt window offscreen; the screenshot and desktop tests under their own
# Xvfb), then builds everything again with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs the whole suite there too.
# TOVRIK_SKIP_SANITIZERS=1 leaves the second run out. Both runs are workflow
# presets of CMakePresets.json ("test" and "sanitizers").
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh test
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
cmake --workflow --preset test
echo "Screenshots: build/screenshots/"

if [ "${TOVRIK_SKIP_SANITIZERS:-0}" != 1 ]; then
  cmake --workflow --preset sanitizers
fi
