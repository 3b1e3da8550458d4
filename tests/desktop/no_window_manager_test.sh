#!/usr/bin/env bash
# With no window manager to keep the size, as under a tiling one that ignores
# it, a resize from outside is undone: the client area stays 640 x 442 with
# the board in its place.
source "$(dirname "$0")/rig.sh"
start_desktop none
prepare_game_dir
start_game
size=$(geometry "$MAIN")
MENU_HEIGHT=$((${size#*x} - 442))
shot "$MAIN" start
xdotool windowsize "$MAIN" 900 700
check "the window goes back to $size" wait_for 10 sh -c "[ \"\$(xwininfo -id $MAIN | awk '/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w \"x\" h}')\" = $size ]"
shot "$MAIN" after
check "the board is where it was" same_picture start after 0 "$MENU_HEIGHT" 640 60
key ctrl+x
check "Ctrl+X ends the game" wait_game_ended 20
finish
