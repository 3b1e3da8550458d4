#!/usr/bin/env bash
# Installs the Debian packages that are missing, skipping those already
# present. Needs root (or sudo) only when something is missing.
#
#   setup.sh play     what building and running the game and its tools needs
#   setup.sh [test]   that and everything the tests, the benchmarks and CI use
#   setup.sh --list play|test   prints that list, one package a line
set -euo pipefail

# Building and running: the compiler and build tools, Qt, the synthesizer
# (the JACK headers beside it keep apt from swapping the JACK library), the
# General MIDI sound font it plays the music with, a font for Qt, and the
# option parser of the level tools.
play_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev
  libfluidsynth-dev libjack-jackd2-dev timgm6mb-soundfont
  fonts-dejavu-core
  libcli11-dev
)

# Tests only: GoogleTest and Google Benchmark; Xvfb for the screenshot tests;
# a private sound server, playing into nothing, for the sound test and the
# measuring script; openbox, xdotool and the X utilities for the desktop
# tests; the X damage and test libraries for the measuring probe; the checks
# of the installed desktop entry and metainfo.
test_only_packages=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth pulseaudio
  openbox xdotool x11-utils x11-xkb-utils libx11-dev libxdamage-dev libxtst-dev
  desktop-file-utils appstream
)

what=${1:-test}
list=0
if [ "$what" = --list ]; then
  list=1
  what=${2:-test}
fi
case $what in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_only_packages[@]}") ;;
  *) echo "usage: setup.sh [play|test] | --list play|test" >&2; exit 2 ;;
esac

if [ "$list" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
