#!/usr/bin/env bash
# The main window under a window manager: it refuses to grow or maximise, the
# board stays in place, and whatever the player does with the window at most
# one piece of music sounds, none while minimised or with "Musi&c" unticked.
source "$(dirname "$0")/rig.sh"
start_desktop
prepare_game_dir
start_game

size=$(geometry "$MAIN")
check "the window is 640 wide with the menu bar above 442" [ "${size%x*}" = 640 ]
MENU_HEIGHT=$((${size#*x} - 442))
check "the menu bar is one row" [ "$MENU_HEIGHT" -gt 10 -a "$MENU_HEIGHT" -lt 40 ]
hints=$(xprop -id "$MAIN" WM_NORMAL_HINTS)
hinted() { grep -q "$1 size: 640 by ${size#*x}" <<<"$hints"; }
check "the window manager is told the minimum size" hinted minimum
check "and the same maximum" hinted maximum
actions=$(xprop -id "$MAIN" _NET_WM_ALLOWED_ACTIONS)
offered() { grep -qE 'RESIZE|MAXIMIZE' <<<"$actions"; }
check "it offers no resize or maximise" eval '! offered'
check "it still offers minimise and close" grep -q "MINIMIZE.*CLOSE\|CLOSE.*MINIMIZE" <<<"$actions"
shot "$MAIN" start
check "music starts with the first piece" [ "$(music_sounding)" = "SQ1 " ]

# Everything a player (or a tiling window manager) may try on the size.
frame=$(frame_of "$MAIN")
read -r fx fy fw < <(xwininfo -id "$frame" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} END {print x, y, w}')
attempts=(
    "xdotool windowsize $MAIN 900 700"
    "$TOVRIK_PROBE state $MAIN add MAXIMIZED_VERT MAXIMIZED_HORZ"
    "$TOVRIK_PROBE state $MAIN remove MAXIMIZED_VERT MAXIMIZED_HORZ"
    "$TOVRIK_PROBE state $MAIN add FULLSCREEN"
    "$TOVRIK_PROBE state $MAIN remove FULLSCREEN"
    "xdotool mousemove $((fx + fw - 27)) $((fy + 10)) click 1"
    "xdotool mousemove $((fx + fw - 1)) $((fy + 480)) mousedown 1 mousemove $((fx + fw + 200)) $((fy + 700)) mouseup 1"
)
for attempt in "${attempts[@]}"; do
    $attempt
    sleep 0.3
    xdotool sync 2>/dev/null || true
    check "still $size after: ${attempt%% [0-9]*}" [ "$(geometry "$MAIN")" = "$size" ]
done
shot "$MAIN" after_attempts
check "the board is where it was" same_picture start after_attempts 0 "$MENU_HEIGHT" 640 60
check "no attempt started a piece" [ "$(music_sounding)" = "SQ1 " ]

xdotool windowminimize --sync "$MAIN"
wait_for 10 sh -c "xprop -id $MAIN WM_STATE | grep -q Iconic"
wait_for 10 sh -c "grep -E '^(PLAY|STOP)' $TOVRIK_MUSIC_LOG | tail -n1 | grep -q '^STOP SQ1'" || fail "minimising stops the piece"
check "nothing sounds while minimised" [ -z "$(music_sounding)" ]
$TOVRIK_PROBE state "$MAIN" add MAXIMIZED_VERT MAXIMIZED_HORZ
sleep 0.3
check "a maximise request while minimised starts nothing" [ -z "$(music_sounding)" ]
focus "$MAIN"
wait_for 10 sh -c "grep -c '^PLAY' $TOVRIK_MUSIC_LOG | grep -qx 2" || fail "restoring starts the other piece"
check "restored: the other piece alone" [ "$(music_sounding)" = "SQ2 " ]

key ctrl+c
wait_for 10 sh -c "grep -E '^(PLAY|STOP)' $TOVRIK_MUSIC_LOG | tail -n1 | grep -q '^STOP SQ2'" || fail "unticking Musi&c stops the piece"
check "unticked: nothing sounds" [ -z "$(music_sounding)" ]
xdotool windowminimize --sync "$MAIN"
wait_for 10 sh -c "xprop -id $MAIN WM_STATE | grep -q Iconic"
focus "$MAIN"
sleep 0.5
check "unticked: restoring starts nothing" [ -z "$(music_sounding)" ]
key ctrl+c
wait_for 10 sh -c "grep -c '^PLAY' $TOVRIK_MUSIC_LOG | grep -qx 3" || fail "ticking Musi&c starts a piece"
music_sounding >/dev/null || fail "two pieces sounded together"
echo "music commands:"; cat "$TOVRIK_MUSIC_LOG"

key ctrl+x
check "Ctrl+X ends the game" wait_game_ended 20
finish
