#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless
# (the Qt window offscreen; the screenshot test under its own Xvfb).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
echo "Screenshots: build/screenshots/"
