#!/usr/bin/env bash
# During a replay the keyboard stays with "&Trace": a click on the board or a
# counter never takes Space or Enter from it.
source "$(dirname "$0")/rig.sh"
start_desktop
prepare_game_dir
"$TOVRIK_LEVELS" solve "$GAME_DIR/tovrik.tvk" -n 1 -o "$GAME_DIR/tvksol.1" >/dev/null
start_game

key ctrl+s
sleep 0.5
presses=(
    "board:click_in $MAIN 100 $((MENU_HEIGHT + 300)):space"
    "board:click_in $MAIN 300 $((MENU_HEIGHT + 100)):Return"
    "step counter:click_in $MAIN 600 $((MENU_HEIGHT + 25)):space"
    "level counter:click_in $MAIN 30 $((MENU_HEIGHT + 25)):KP_Enter"
)
for p in "${presses[@]}"; do
    IFS=: read -r where click press <<<"$p"
    $click
    sleep 0.2
    shot "$MAIN" before
    key "$press"
    check "after a click on the $where, $press presses &Trace" step_counter_changes before
done
shot "$MAIN" replaying
key ctrl+x
check "Ctrl+X ends the game" wait_game_ended 20
finish
