#!/usr/bin/env bash
# The edit bar under a window manager: a click on its palette during test play
# keeps the arrows on the man, and closing the game mid-edit asks whether to
# save, in a message box wide enough for its title; Yes saves, then the game ends.
source "$(dirname "$0")/rig.sh"
start_desktop
prepare_game_dir
start_game

key ctrl+e
BAR=$(wait_window "EDIT BAR" 20)
cell() { echo "$((32 * $1 + 16)) $((MENU_HEIGHT + 32 * $2 + 16))"; }
palette() { click_in "$BAR" $((40 * $1 + 20)) 19; }
# The man stands at (9, 6): floor to his left, a crate and a goal further off.
palette 2
click_in "$MAIN" $(cell 8 6)
palette 4
click_in "$MAIN" $(cell 12 6)
palette 3
click_in "$MAIN" $(cell 14 6)
click_in "$BAR" 340 19
sleep 0.3
shot "$MAIN" testing

palette 0
sleep 0.2
shot "$MAIN" before_arrow
key Left
check "after a click on the palette the arrow still moves the man" step_counter_changes before_arrow
shot "$MAIN" after_arrow

focus "$MAIN"
"$TOVRIK_PROBE" close "$MAIN"
QUESTION=$(wait_message 20)
shot "$QUESTION" question
shot "$(frame_of "$QUESTION")" question_with_title
check "the question is wide enough for its title" [ "$(geometry "$QUESTION" | cut -dx -f1)" -ge 300 ]
check "the game waits for the answer" game_running
focus "$QUESTION"
key Return
check "Yes: the game ends" wait_game_ended 20
check "the level was saved as self.1" [ -s "$GAME_DIR/self.1" ]
check "and numbered in the profile" grep -q "SelfLevel=1" "$XDG_CONFIG_HOME/tovrik/tovrik.ini"
finish
