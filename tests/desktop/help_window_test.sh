#!/usr/bin/env bash
# The help window under a window manager: it opens as a window of its own that
# leaves a part of the game in sight, the game's shortcuts pressed in it leave the game alone,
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
box() { xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, x + w, y + h}'; }
read -r mx0 my0 mx1 my1 < <(box "$MAIN")
read -r hx0 hy0 hx1 hy1 < <(box "$HELP")
# On this 1280 x 1024 screen there is no room beside the game: the help
# covers its right part only, below its menu bar.
check "the help leaves the game's left part in sight" [ "$hx0" -gt "$mx0" ]
check "the help leaves the game's menu bar in sight" [ "$hy0" -gt "$my0" ]
on_screen() { [ "$hx0" -ge 0 ] && [ "$hy0" -ge 0 ] && [ "$hx1" -le 1280 ] && [ "$hy1" -le 1024 ]; }
check "the help lies on the screen" on_screen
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
