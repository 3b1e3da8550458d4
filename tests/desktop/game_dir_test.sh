#!/usr/bin/env bash
# The game in a game directory and a home whose names are not UTF-8, with
# relative XDG values (which name nothing), after a save was killed halfway, and at a scale factor that makes the window larger
# than the screen.
source "$(dirname "$0")/rig.sh"
start_desktop

# A Latin-1 e-acute in both names: bytes no UTF-8 text can hold.
GAME_DIR=$RIG_DIR/$'caf\xe9'
PLAYER_HOME=$RIG_DIR/$'h\xe9me'
mkdir -p "$GAME_DIR" "$PLAYER_HOME"
prepare_game_dir
# A temporary file whose writer was killed, and one whose writer runs.
sleep 0 &
gone=$!
wait "$gone"
sleep 300 &
running=$!
RIG_PIDS+=($running)
: >"$GAME_DIR/.tovrik-$gone-0123456789ab.part"
: >"$GAME_DIR/.tovrik-$running-0123456789ab.part"

saved_config=$XDG_CONFIG_HOME saved_runtime=$XDG_RUNTIME_DIR
export XDG_CONFIG_HOME=config XDG_RUNTIME_DIR=run XDG_CACHE_HOME=cache
export HOME=$PLAYER_HOME
start_game
ini=$PLAYER_HOME/.config/tovrik/tovrik.ini
check "the game starts in a directory whose name is not UTF-8" game_running
check "its profile is in the home whose name is not UTF-8" [ -f "$ini" ]
check "the profile's Path= holds the directory's very bytes" grep -aqxF "Path=$GAME_DIR" "$ini"
check "the part file of a killed save is swept at start" [ ! -e "$GAME_DIR/.tovrik-$gone-0123456789ab.part" ]
check "the part file of a running writer stays" [ -e "$GAME_DIR/.tovrik-$running-0123456789ab.part" ]
check "no folder is made in the game directory for a relative XDG value" [ -z "$(find "$GAME_DIR" -mindepth 1 -type d)" ]
key ctrl+x
check "Ctrl+X ends the game" wait_game_ended 20
export XDG_CONFIG_HOME=$saved_config XDG_RUNTIME_DIR=$saved_runtime
unset XDG_CACHE_HOME

# Three times as large as it is drawn: 1920 wide on a 1280 x 1024 screen.
GAME_DIR=$RIG_DIR/scaled
mkdir -p "$GAME_DIR"
prepare_game_dir
export QT_SCALE_FACTOR=3
start_game
read -r fx fy < <(xwininfo -id "$(frame_of "$MAIN")" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
check "the window's title bar and menu are on the screen ($fx, $fy)" [ "$fx" -ge 0 -a "$fy" -ge 0 ]
key ctrl+x
check "Ctrl+X ends the game" wait_game_ended 20
finish
