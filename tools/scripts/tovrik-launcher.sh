#!/usr/bin/env bash
# The installed way to start the game: prepares the player's own game
# directory, copies in the shipped data files that are missing there (never
# overwriting one), and starts the game in it.
set -eu
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
game_dir="$data_home/tovrik"
shipped="@TOVRIK_SHARE_DIR@"
mkdir -p "$game_dir"
for f in "$shipped"/*; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  [ -e "$game_dir/$name" ] || cp "$f" "$game_dir/$name"
done
cd "$game_dir"
exec "@TOVRIK_BIN@" "$@"
