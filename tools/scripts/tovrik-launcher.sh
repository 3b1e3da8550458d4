#!/bin/bash
# tovrik: the command a player types, and what the desktop entry runs.
#
#   tovrik                   prepares the game directory and starts the game
#   tovrik --add-solutions   brings the shipped solutions of the levels into
#                            the game directory, keeping every one already there
#   tovrik --help            prints the usage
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

# A player who started the game from the desktop menu has no terminal to read
# stderr on: what went wrong is shown in a window too, with whichever common
# desktop tool is there.
show() {
  local text=$1 kind=$2
  printf 'tovrik: %s\n' "$text" >&2
  [ -t 2 ] && return 0
  [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || return 0
  # The dialog tools want UTF-8; a path that is not shows with replacements.
  text=$(printf '%s' "$text" | iconv -f UTF-8 -t UTF-8 -c 2>/dev/null || printf '%s' "$text")
  if command -v zenity >/dev/null; then
    zenity "--$kind" --title=Tovrik --no-markup --text="$text" >/dev/null 2>&1
  elif command -v kdialog >/dev/null; then
    kdialog --title Tovrik "--${kind/warning/sorry}" "$text" >/dev/null 2>&1
  elif command -v xmessage >/dev/null; then
    # xmessage never wraps: a long path would push the reason off the screen.
    xmessage -center -title Tovrik -buttons OK:0 -default OK "$(printf 'Tovrik: %s\n' "$text" | fold -s -w 76)" >/dev/null 2>&1
  elif command -v notify-send >/dev/null; then
    notify-send -a Tovrik Tovrik -- "$text" >/dev/null 2>&1
  fi
  return 0
}
die() { show "$*" error; exit 1; }
warnings=()
warn() { warnings+=("$*"); }

# A player who asks for help gets the usage, not a game started anyway.
case ${1:-} in
  -h | --help)
    cat <<'EOF'
usage: tovrik                  prepare your game directory and start the game
       tovrik --add-solutions  bring the solutions of the 100 levels into it,
                               keeping every solution you have; the game is not started
Press F1 in the game for its help; man tovrik tells more.
EOF
    exit 0
    ;;
esac

# The shipped data and the game program lie at fixed places relative to this
# script, so the install can be moved as a whole (prefix or DESTDIR).
here=$(dirname -- "$(readlink -f -- "$0")")
shipped="$here/@TOVRIK_REL_DATA@"
game="$here/@TOVRIK_REL_GAME@"
[ -d "$shipped" ] || die "the game's data files are missing ($shipped); reinstall the game."
[ -x "$game" ] || die "the game program is missing ($game); reinstall the game."

add_solutions=0
if [ "${1:-}" = --add-solutions ]; then
  add_solutions=1
  shift
fi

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
fix="It holds your levels and solutions; make $data_home a folder you can write to, or point XDG_DATA_HOME at one."

# Says why DIR cannot become a folder, before anything is made: a part of its
# way that is a file or a dangling link, or a name the system cannot hold.
way_problem() {
  local dir=$1 LC_ALL=C part way= name_max path_max
  path_max=$(getconf PATH_MAX / 2>/dev/null) || path_max=4096
  if [ "${#dir}" -ge "$path_max" ]; then
    echo "its path is ${#dir} bytes long, and the system takes at most $((path_max - 1))"
    return
  fi
  local rest=$dir
  while [ -n "$rest" ]; do
    part=${rest%%/*}
    if [[ $rest == */* ]]; then rest=${rest#*/}; else rest=; fi
    [ -n "$part" ] || continue
    name_max=$(getconf NAME_MAX "${way:-/}" 2>/dev/null) || name_max=255
    if [ "${#part}" -gt "$name_max" ]; then
      echo "one of its folder names is ${#part} bytes long, and the system takes at most $name_max"
      return
    fi
    way="$way/$part"
    if [ -L "$way" ] && [ ! -e "$way" ]; then
      echo "$way is a link to $(readlink -- "$way"), which does not exist"
      return
    elif [ -e "$way" ] && [ ! -d "$way" ]; then
      echo "$way is a file, not a folder"
      return
    elif [ ! -e "$way" ]; then
      return
    fi
  done
}

if [ ! -d "$game_dir" ]; then
  problem=$(way_problem "$game_dir")
  [ -z "$problem" ] || die "cannot make the game directory $game_dir: $problem. $fix"
  if ! err=$(mkdir -p -- "$game_dir" 2>&1) || [ ! -d "$game_dir" ]; then
    die "cannot make the game directory $game_dir (${err##*: }). $fix"
  fi
fi
# access() answers for a read-only file system too, even for root.
if [ ! -w "$game_dir" ] || [ ! -x "$game_dir" ]; then
  die "the game directory $game_dir is not writable, so your solutions and levels could not be kept. Make it writable, or point XDG_DATA_HOME at another folder."
fi

# Two launchers started at once take turns; the game itself runs only once.
exec 9<"$game_dir" && flock -w 10 9 2>/dev/null

sha() { sha256sum -- "$1" 2>/dev/null | cut -d' ' -f1; }

# The record is read only when it is a small file of lines "SUM  NAME" (as
# sha256sum writes them, with or without a carriage return); anything else is
# dropped and made again from the files as they are, which leaves every
# changed file to the player.
manifest="$game_dir/shipped.sha256"
declare -A recorded=()
if [ -f "$manifest" ] && [ ! -L "$manifest" ] && [ "$(stat -c %s -- "$manifest" 2>/dev/null || echo 0)" -le 65536 ]; then
  while IFS= read -r line || [ -n "$line" ]; do
    line=${line%$'\r'}
    [ -n "$line" ] || continue
    if [[ $line =~ ^([0-9a-f]{64})\ \ ([^/]+)$ ]]; then
      recorded[${BASH_REMATCH[2]}]=${BASH_REMATCH[1]}
    else
      recorded=()
      break
    fi
  done <"$manifest"
fi

# Copies through a temporary name, so an interrupted copy never leaves half a file.
bring_in() {
  local tmp="$game_dir/.$2.new.$$" err
  if err=$(cp -- "$1" "$tmp" 2>&1 && mv -fT -- "$tmp" "$game_dir/$2" 2>&1); then
    return 0
  fi
  rm -f -- "$tmp"
  warn "could not copy $2 into $game_dir (${err##*: }); the game may miss it."
  return 1
}

# The level file first: without it the game cannot start, and on a nearly
# full disk the sounds and the music must not take its room.
sources=()
[ -f "$shipped/tovrik.tvk" ] && sources+=("$shipped/tovrik.tvk")
for src in "$shipped"/*; do
  [ "$src" = "$shipped/tovrik.tvk" ] || sources+=("$src")
done
for src in "${sources[@]}"; do
  [ -f "$src" ] || continue
  name=${src##*/}
  new=$(sha "$src")
  [ -n "$new" ] || { warn "cannot read the shipped file $src."; continue; }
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
if [ ! -e "$game_dir/tovrik.tvk" ]; then
  die "the level file tovrik.tvk could not be copied into the game directory $game_dir, so the game cannot start. ${warnings[0]:-}"
fi

if [ -e "$manifest" ] && { [ -d "$manifest" ] && [ ! -L "$manifest" ]; }; then
  warn "$manifest is a folder, so the record of the shipped files cannot be kept; the next start will treat changed copies as yours."
else
  tmp="$game_dir/.shipped.sha256.new.$$"
  if { for name in "${!recorded[@]}"; do printf '%s  %s\n' "${recorded[$name]}" "$name"; done | sort -k2; } >"$tmp" 2>/dev/null &&
    mv -fT -- "$tmp" "$manifest" 2>/dev/null; then
    :
  else
    rm -f -- "$tmp"
    warn "could not write $manifest; the next start will treat changed copies as yours."
  fi
fi

# The solutions add-on: only what is missing is copied, and a link makes the
# name in one step that fails when the name is taken, so a solution the
# player made meanwhile is never replaced.
if [ "$add_solutions" = 1 ]; then
  added=0 kept=0 failed=0
  [ -d "$shipped/solutions" ] || die "the solutions add-on is missing ($shipped/solutions); reinstall the game."
  for src in "$shipped"/solutions/tvksol.*; do
    [ -f "$src" ] || continue
    name=${src##*/}
    dst="$game_dir/$name"
    if [ -e "$dst" ] || [ -L "$dst" ]; then
      kept=$((kept + 1))
      continue
    fi
    tmp="$game_dir/.$name.new.$$"
    if cp -- "$src" "$tmp" 2>/dev/null && ln -T -- "$tmp" "$dst" 2>/dev/null; then
      added=$((added + 1))
    elif [ -e "$dst" ] || [ -L "$dst" ]; then
      kept=$((kept + 1))
    else
      failed=$((failed + 1))
    fi
    rm -f -- "$tmp"
  done
  exec 9<&-
  # What went wrong while the game directory was prepared is said here too:
  # this run starts no game to show it beside.
  for w in "${warnings[@]}"; do printf 'tovrik: %s\n' "$w" >&2; done
  noun=solutions
  [ "$added" -eq 1 ] && noun=solution
  echo "tovrik: added $added $noun to $game_dir; kept the $kept already there."
  [ "$failed" -eq 0 ] || die "could not copy $failed solutions into $game_dir (is the disk full?)."
  exit 0
fi
exec 9<&-

if [ ${#warnings[@]} -gt 0 ]; then
  # The game still starts: the window shows beside it, not before it.
  if [ -t 2 ]; then
    for w in "${warnings[@]}"; do printf 'tovrik: %s\n' "$w" >&2; done
  else
    text=$(printf '%s\n' "${warnings[@]}")
    show "$text" warning &
  fi
fi

cd -- "$game_dir" || die "cannot enter the game directory $game_dir."
exec "$game" "$@"
