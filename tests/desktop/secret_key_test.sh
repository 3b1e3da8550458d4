#!/usr/bin/env bash
# The hidden key that counts an original level as solved. The standard X
# keymap keeps Ctrl+Alt+F7 for the X server (a console switch), so there the
# player holds Shift too; with the server's keys turned off Ctrl+Alt+F7 itself
# arrives, and counts.
source "$(dirname "$0")/rig.sh"
start_desktop
prepare_game_dir
start_game

solves() {
    local keys=$1
    shot "$MAIN" before
    key "$keys"
    about=$(wait_window "ABOUT TOVRIK" 20 || true)
    check "$keys counts the level as solved" [ -n "$about" ]
    [ -n "$about" ] || return 0
    focus "$about"
    key Return
    wait_no_window "ABOUT TOVRIK" 20
    focus "$MAIN"
    # The next level's counter reaches the screen at the window's next paint.
    check "and the next level is set up" wait_for 10 level_counter_changed
}
level_counter_changed() {
    shot "$MAIN" after
    ! same_picture before after 8 $((MENU_HEIGHT + 16)) 52 23
}
solves ctrl+alt+shift+F7
setxkbmap -option srvrkeys:none
solves ctrl+alt+F7
solves ctrl+alt+shift+F7
key F7
sleep 0.5
check "F7 alone solves nothing" [ -z "$(about_window)" ]
key ctrl+x
check "Ctrl+X ends the game" wait_game_ended 20
finish
