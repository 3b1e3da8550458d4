#!/usr/bin/env bash
# Builds the Debian package build-deb/tovrik_VERSION_ARCH.deb: a release build
# for /usr with the commands in /usr/games, packed by cpack with dependencies
# computed from the programs (dpkg-shlibdeps), then looked over by lintian
# when it is installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/scripts/setup.sh play
if ! command -v dpkg-shlibdeps >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends dpkg-dev
fi
# The "release" presets of CMakePresets.json.
cmake --preset release
cmake --build --preset release --parallel "${JOBS:-$(nproc)}"
rm -f build-deb/tovrik_*.deb
cpack --preset release
deb=$(ls build-deb/tovrik_*.deb)
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb"
fi
echo "Package: $deb"
