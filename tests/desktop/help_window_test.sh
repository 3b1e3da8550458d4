#!/usr/bin/env bash
# The help window under a window manager: it opens centred over the game as a
# window of its own, the game's shortcuts pressed in it leave the game alone,
# its own keys work, and it closes with the game.
source "$(dirname "$0")/rig.sh"
start_desktop
prepare_game_dir
start_game

shot "$MAIN" start
for arrow in Left Up Right Down Left Up; do key "$arrow"; done
check "the man has walked" step_counter_changes start
sleep 0.5
shot "$MAIN" walked
music_before=$(music_starts_and_stops)

key F1
HELP=$(wait_window "TOVRIK HELP" 20)
focus "$HELP"
centre() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print int(x + w / 2), int(y + h / 2)}'; }
read -r mx my < <(centre "$MAIN")
read -r hx hy < <(centre "$HELP")
near() { local d=$(($1 - $2)); [ "${d#-}" -le "$3" ]; }
check "the help opens centred over the game" near "$mx" "$hx" 30
near "$my" "$hy" 30 || fail "centred vertically: main $my, help $hy"
check "the help is a window of its own" [ "$(frame_of "$HELP")" != "$(frame_of "$MAIN")" ]
shot "$HELP" help

# "E&xit", "&New", "Musi&c", "&About Tovrik" and "&Undo" in the game; in the help they are its own keys or nothing.
key ctrl+x ctrl+n ctrl+c ctrl+a ctrl+u ctrl+s
sleep 0.5
check "the game still runs" game_running
check "no About window opened" [ -z "$(about_window)" ]
check "the music heard nothing" [ "$(music_starts_and_stops)" = "$music_before" ]
shot "$HELP" help_selected
check "Ctrl+A selected the help's text" eval '! same_picture help help_selected'
focus "$MAIN"
shot "$MAIN" after_help_keys
# shellcheck disable=SC2046
check "the level was not restarted" same_picture walked after_help_keys $(counter_rect)
check "the help stays open behind the game" [ -n "$(window_named "TOVRIK HELP")" ]
focus "$HELP"

key Escape
check "Escape closes the help" wait_no_window "TOVRIK HELP" 10
check "the game is still there" game_running

key F1
wait_window "TOVRIK HELP" 20 >/dev/null
focus "$MAIN"
key ctrl+x
check "Ctrl+X in the game ends it" wait_game_ended 20
finish
