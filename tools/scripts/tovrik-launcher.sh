#!/bin/bash
# tovrik: the command a player types, and what the desktop entry runs.
#
# The game works in the folder it is started in, which must hold the level
# file. This prepares the player's own game directory, brings in the files
# that come with the game, and starts the game there.
#
# Updates respect the player: shipped.sha256 in the game directory records
# each shipped file as it was copied. A missing shipped file is copied; a
# copy that is still byte for byte what was shipped is replaced by a newer
# shipped version; any other file (changed by the player, or made by the
# player, such as solutions and levels) is never touched.
set -u

say() { printf 'tovrik: %s\n' "$*" >&2; }
die() { say "$@"; exit 1; }

# The shipped data and the game program lie at fixed places relative to this
# script, so the install can be moved as a whole (prefix or DESTDIR).
here=$(dirname -- "$(readlink -f -- "$0")")
shipped="$here/@TOVRIK_REL_DATA@"
game="$here/@TOVRIK_REL_GAME@"
[ -d "$shipped" ] || die "the game's data files are missing ($shipped); reinstall the game."
[ -x "$game" ] || die "the game program is missing ($game); reinstall the game."

# XDG: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
data_home=${XDG_DATA_HOME:-}
case $data_home in
  /*) ;;
  *)
    [ -n "${HOME:-}" ] || die "neither XDG_DATA_HOME nor HOME is set, so there is no place for the game directory."
    data_home="$HOME/.local/share"
    ;;
esac
game_dir="$data_home/tovrik"

if ! err=$(mkdir -p -- "$game_dir" 2>&1) || [ ! -d "$game_dir" ]; then
  die "cannot make the game directory $game_dir (${err##*: }). It holds your levels and solutions; make $data_home a folder you can write to, or point XDG_DATA_HOME at one."
fi
if [ ! -w "$game_dir" ] || [ ! -x "$game_dir" ]; then
  die "the game directory $game_dir is not writable, so your solutions and levels could not be kept. Make it writable, or point XDG_DATA_HOME at another folder."
fi

# Two launchers started at once take turns; the game itself runs only once.
exec 9<"$game_dir" && flock -w 10 9 2>/dev/null

manifest="$game_dir/shipped.sha256"
declare -A recorded=()
if [ -f "$manifest" ]; then
  while read -r sum name; do
    [ -n "${name:-}" ] && recorded[$name]=$sum
  done <"$manifest"
fi

sha() { sha256sum -- "$1" 2>/dev/null | cut -d' ' -f1; }

# Copies through a temporary name, so an interrupted copy never leaves half a file.
bring_in() {
  local tmp="$game_dir/.$2.new.$$"
  if cp -- "$1" "$tmp" 2>/dev/null && mv -f -- "$tmp" "$game_dir/$2"; then
    return 0
  fi
  rm -f -- "$tmp"
  say "could not copy $2 into $game_dir; the game may miss it."
  return 1
}

for src in "$shipped"/*; do
  [ -f "$src" ] || continue
  name=${src##*/}
  new=$(sha "$src")
  [ -n "$new" ] || { say "cannot read the shipped file $src."; continue; }
  dst="$game_dir/$name"
  old=${recorded[$name]:-}
  if [ ! -e "$dst" ] && [ ! -L "$dst" ]; then
    bring_in "$src" "$name" && recorded[$name]=$new
  elif [ -f "$dst" ] && [ ! -L "$dst" ]; then
    cur=$(sha "$dst")
    if [ "$cur" = "$new" ]; then
      recorded[$name]=$new
    elif [ -n "$old" ] && [ "$cur" = "$old" ]; then
      bring_in "$src" "$name" && recorded[$name]=$new
    fi
    # Otherwise the file is the player's: it stays as it is.
  fi
done

tmp="$game_dir/.shipped.sha256.new.$$"
if { for name in "${!recorded[@]}"; do printf '%s  %s\n' "${recorded[$name]}" "$name"; done | sort -k2; } >"$tmp" 2>/dev/null &&
  mv -f -- "$tmp" "$manifest"; then
  :
else
  rm -f -- "$tmp"
  say "could not write $manifest; the next start will treat changed copies as yours."
fi
exec 9<&-

cd -- "$game_dir" || die "cannot enter the game directory $game_dir."
exec "$game" "$@"
