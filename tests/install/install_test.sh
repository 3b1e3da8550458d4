#!/bin/bash
# Installs the built game as a player would get it (into a fresh prefix, and
# staged with DESTDIR), starts it through the launcher on the offscreen
# platform with folders of its own, and checks the player's game directory
# across an update. Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$(readlink -f "$1")
tmp=$(mktemp -d)
pids=()
manifest_backup=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  # The install writes build/install_manifest.txt; leave the developer's own as it was.
  if [ -n "$manifest_backup" ]; then cp -p "$manifest_backup" "$build/install_manifest.txt"; else rm -f "$build/install_manifest.txt"; fi
  rm -rf "$tmp"
}
[ -f "$build/install_manifest.txt" ] && cp -p "$build/install_manifest.txt" "$tmp/manifest.bak" && manifest_backup=$tmp/manifest.bak
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
same() { cmp -s "$1" "$2"; }

# start_game LAUNCHER HOME [DATA_HOME]: runs the launcher with XDG folders
# under HOME (the data home HOME/data unless given) and waits until the game
# holds the level file of the game directory open (it keeps it open from its
# start-up check to its end), then ends it.
start_game() {
  local launcher=$1 home=$2 data_home=${3:-$2/data} pid started=
  mkdir -p "$data_home" "$home/config" "$home/run"
  chmod 700 "$home/run"
  HOME=$home XDG_DATA_HOME=$data_home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run \
    QT_QPA_PLATFORM=offscreen "$launcher" >"$home/out" 2>&1 &
  pid=$!
  pids+=("$pid")
  for _ in $(seq 100); do
    for fd in /proc/"$pid"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "$data_home/tovrik/tovrik.tvk" ] && started=yes
    done
    [ -n "$started" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$started" ] || { fail "the game did not start from $launcher:"; cat "$home/out" >&2; }
}

# game_dir_matches SHARE GAMEDIR: every shipped file is in the game directory
# as shipped, and the solutions add-on is not, until the player asks for it.
game_dir_matches() {
  local f
  for f in "$1"/*; do
    [ -f "$f" ] || continue
    same "$f" "$2/${f##*/}" || fail "${f##*/} in the game directory differs from the shipped one"
  done
  [ ! -e "$2/solutions" ] && [ ! -e "$2/tvksol.2" ] || fail "the solutions add-on was copied unasked"
}

# --- An install into a fresh prefix, chosen only now. ---
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tovrik bin/tovrik-levels libexec/tovrik/tovrik share/games/tovrik/tovrik.tvk share/games/tovrik/tovrik.hlp \
  share/applications/example.orvanta.Tovrik.desktop share/metainfo/example.orvanta.Tovrik.metainfo.xml \
  share/icons/hicolor/48x48/apps/tovrik.png share/man/man6/tovrik.6.gz; do
  [ -e "$prefix/$f" ] || fail "the install lacks $f"
done
grep -qx "Exec=$prefix/bin/tovrik" "$prefix/share/applications/example.orvanta.Tovrik.desktop" ||
  fail "the desktop entry does not run $prefix/bin/tovrik"
desktop-file-validate "$prefix/share/applications/example.orvanta.Tovrik.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/example.orvanta.Tovrik.metainfo.xml" >"$tmp/as.out" 2>&1 ||
  { fail "appstreamcli validate"; cat "$tmp/as.out" >&2; }

player=$tmp/player
start_game "$prefix/bin/tovrik" "$player"
gd=$player/data/tovrik
game_dir_matches "$prefix/share/games/tovrik" "$gd"

# The player changes the level file, saves a solution, makes a level of their
# own under a name a later release will ship, and loses a sound.
printf 'changed by the player' >>"$gd/tovrik.tvk"
cp "$gd/tovrik.tvk" "$tmp/players-levels"
printf '7890' >"$gd/tvksol.1"
printf 'mine' >"$gd/other.bonus"
rm "$gd/TVKUNDO.WAV"

# A later release: installed over the first, with a new help, a new level
# file and a new level of its own.
cmake --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share/games/tovrik
printf '<p>newer help</p>' >>"$share/tovrik.hlp"
printf 'newer levels' >>"$share/tovrik.tvk"
printf 'shipped' >"$share/other.bonus"
start_game "$prefix/bin/tovrik" "$player"
same "$share/tovrik.hlp" "$gd/tovrik.hlp" || fail "the unchanged help was not updated"
same "$tmp/players-levels" "$gd/tovrik.tvk" || fail "the player's changed level file was not kept"
[ "$(cat "$gd/tvksol.1")" = 7890 ] || fail "the player's solution was not kept"
[ "$(cat "$gd/other.bonus")" = mine ] || fail "the player's own level was replaced"
same "$share/TVKUNDO.WAV" "$gd/TVKUNDO.WAV" || fail "a missing shipped file was not copied again"

# The player's level file stays theirs even once it matches nothing shipped:
# a third release changes the help again, and only the help follows.
printf '<p>newest help</p>' >>"$share/tovrik.hlp"
start_game "$prefix/bin/tovrik" "$player"
same "$share/tovrik.hlp" "$gd/tovrik.hlp" || fail "the help was not updated a second time"
same "$tmp/players-levels" "$gd/tovrik.tvk" || fail "the player's level file was touched by a later start"

# --- The install for one user, --prefix ~/.local, whose share/ is the data
# home: installing again and uninstalling leave the game directory alone. ---
own=$tmp/own
cmake --install "$build" --prefix "$own/.local" >/dev/null
start_game "$own/.local/bin/tovrik" "$own" "$own/.local/share"
own_gd=$own/.local/share/tovrik
printf 'changed by the player' >>"$own_gd/tovrik.tvk"
cp "$own_gd/tovrik.tvk" "$tmp/own-levels"
cmake --install "$build" --prefix "$own/.local" >/dev/null
same "$tmp/own-levels" "$own_gd/tovrik.tvk" || fail "installing again into ~/.local replaced the player's level file"
xargs rm <"$build/install_manifest.txt"
same "$tmp/own-levels" "$own_gd/tovrik.tvk" || fail "uninstalling from ~/.local removed the player's level file"
[ -e "$own_gd/tovrik.hlp" ] || fail "uninstalling from ~/.local removed the game directory's help"

# --- A staged install (DESTDIR) starts from where it was staged. ---
stage=$tmp/stage
DESTDIR=$stage cmake --install "$build" >/dev/null
launcher=$(find "$stage" -path '*/bin/tovrik' -type f | head -n 1)
[ -n "$launcher" ] || fail "the staged install lacks bin/tovrik"
if [ -n "$launcher" ]; then
  staged_prefix=${launcher%/bin/tovrik}
  grep -qx "Exec=${staged_prefix#"$stage"}/bin/tovrik" "$staged_prefix/share/applications/example.orvanta.Tovrik.desktop" ||
    fail "the staged desktop entry does not name the final place of the launcher"
  start_game "$launcher" "$tmp/staged-player"
  game_dir_matches "$staged_prefix/share/games/tovrik" "$tmp/staged-player/data/tovrik"
fi

# --- A data home the game cannot write to gives a clear message, and no game. ---
check_refused() {
  local what=$1 data_home=$2 out rc=0
  out=$(XDG_DATA_HOME=$data_home XDG_CONFIG_HOME=$tmp/nowhere-config QT_QPA_PLATFORM=offscreen \
    timeout 20 "$prefix/bin/tovrik" 2>&1) || rc=$?
  [ "$rc" -eq 1 ] || fail "$what: the launcher ended with $rc, not 1"
  grep -q "game directory $data_home/tovrik" <<<"$out" || fail "$what: no clear message, got: $out"
}
printf 'not a folder' >"$tmp/plain-file"
check_refused "a data home that is a file" "$tmp/plain-file"
if [ "$(id -u)" -ne 0 ]; then
  mkdir "$tmp/read-only" && chmod 555 "$tmp/read-only"
  check_refused "a read-only data home" "$tmp/read-only"
  mkdir -p "$tmp/locked/tovrik" && chmod 555 "$tmp/locked/tovrik"
  check_refused "a read-only game directory" "$tmp/locked"
  chmod 755 "$tmp/read-only" "$tmp/locked/tovrik"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "install, update and launcher checks passed"
