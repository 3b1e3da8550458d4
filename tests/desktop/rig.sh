# The desktop rig: the game's own program under its own X server with a
# window manager, driven by real key and mouse events, read back through the
# window manager's view. Sourced by each desktop test; needs TOVRIK_BIN,
# TOVRIK_DATA (the shipped data files) and TOVRIK_PROBE (our picture tool).
set -euo pipefail

RIG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/tovrik-desktop.XXXXXX")
chmod 700 "$RIG_DIR"
export XDG_RUNTIME_DIR=$RIG_DIR/run XDG_CONFIG_HOME=$RIG_DIR/config XDG_DATA_HOME=$RIG_DIR/data
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
GAME_DIR=$RIG_DIR/game
SHOTS=${TOVRIK_SCREENSHOT_DIR:-$RIG_DIR/shots}
mkdir -p "$GAME_DIR" "$SHOTS"
export TOVRIK_MUSIC_LOG=$RIG_DIR/music.log
export QT_QPA_PLATFORM=xcb
unset SESSION_MANAGER
RIG_PIDS=()
GAME_PID=
FAILURES=0

rig_cleanup() {
    local pid
    for ((i = ${#RIG_PIDS[@]} - 1; i >= 0; i--)); do
        pid=${RIG_PIDS[i]}
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$RIG_DIR"
}
trap rig_cleanup EXIT

# Polls a command until it succeeds; fails after the given seconds.
wait_for() {
    local seconds=$1
    shift
    local until=$((SECONDS + seconds))
    while ! "$@" >/dev/null 2>&1; do
        ((SECONDS < until)) || return 1
        sleep 0.05
    done
}

fail() {
    echo "FAILED: $*" >&2
    FAILURES=$((FAILURES + 1))
}
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

# An X server on a free display number, then the window manager on it.
start_desktop() {
    local fifo=$RIG_DIR/displayfd
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" 2>"$RIG_DIR/xvfb.log" &
    RIG_PIDS+=($!)
    local number
    read -r -t 30 number <"$fifo" || { echo "no X server" >&2; exit 1; }
    export DISPLAY=:$number
    WINDOW_MANAGER=
    if [ "${1:-wm}" = wm ]; then
        WINDOW_MANAGER=openbox
        openbox --sm-disable >"$RIG_DIR/openbox.log" 2>&1 &
        RIG_PIDS+=($!)
        # A loaded machine can take its time to bring the window manager up; waiting longer costs nothing when it is quick.
        wait_for 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "no window manager" >&2; exit 1; }
    fi
}

# The shipped data files in a fresh game directory.
prepare_game_dir() { cp "$TOVRIK_DATA"/* "$GAME_DIR"/; }

# The first window of the game with this exact title, once it is mapped.
window_named() { xdotool search --all --onlyvisible --pid "$GAME_PID" --name "^$1\$" 2>/dev/null | head -n1 || true; }
wait_window() {
    local title=$1 seconds=${2:-30} id=
    local until=$((SECONDS + seconds))
    while [ -z "$id" ]; do
        id=$(window_named "$title" || true)
        [ -n "$id" ] && break
        ((SECONDS < until)) || { echo "no window \"$title\"" >&2; return 1; }
        sleep 0.05
    done
    echo "$id"
}
wait_no_window() {
    local title=$1 seconds=${2:-30}
    local until=$((SECONDS + seconds))
    while [ -n "$(window_named "$title" || true)" ]; do
        ((SECONDS < until)) || return 1
        sleep 0.05
    done
}

# The game as a player starts it, in its game directory; the splash is sent
# away with "&Continue" and the main window's id is left in MAIN.
start_game() {
    (cd "$GAME_DIR" && exec "$TOVRIK_BIN") >"$RIG_DIR/game.log" 2>&1 &
    GAME_PID=$!
    RIG_PIDS+=($GAME_PID)
    local about
    about=$(wait_window "ABOUT TOVRIK" 60)
    focus "$about"
    key Return
    MAIN=$(wait_window TOVRIK 60)
    focus "$MAIN"
}

# Every window of the game with this title but the main window.
other_windows_named() { xdotool search --all --onlyvisible --pid "$GAME_PID" --name "^$1\$" 2>/dev/null | grep -vx "$MAIN" || true; }
wait_message() {
    local seconds=${1:-30} id=
    local until=$((SECONDS + seconds))
    while [ -z "$id" ]; do
        id=$(other_windows_named TOVRIK | head -n1)
        [ -n "$id" ] && break
        ((SECONDS < until)) || { echo "no message box" >&2; return 1; }
        sleep 0.05
    done
    echo "$id"
}

game_running() { kill -0 "$GAME_PID" 2>/dev/null; }
wait_game_ended() { wait_for "${1:-30}" sh -c "! kill -0 $GAME_PID"; }

# Gives a window the keyboard as a click on its title would, and waits until it has it.
focus() {
    if [ -z "$WINDOW_MANAGER" ]; then
        xdotool windowfocus --sync "$1"
        return
    fi
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    wait_for 10 sh -c "[ \"\$(xdotool getactivewindow)\" = $1 ]" || true
}

key() { xdotool key --clearmodifiers --delay 30 "$@"; }
# Clicks at (x, y) inside a window's client area.
click_in() {
    xdotool mousemove --window "$1" --sync "$2" "$3" click 1
}

# The window manager's view of a window.
geometry() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
frame_of() { xwininfo -id "$1" -children | awk '/Parent window id:/ {print $4}'; }

# A picture of a window (its client area), to look at and to compare.
shot() { "$TOVRIK_PROBE" grab "$1" "$SHOTS/$2.png"; }
same_picture() { "$TOVRIK_PROBE" same "$SHOTS/$1.png" "$SHOTS/$2.png" "${@:3}"; }

# The commands that start and stop pieces, without the status queries.
music_starts_and_stops() { grep -E '^(PLAY|STOP|CLOSE)' "$TOVRIK_MUSIC_LOG" || true; }

# Which pieces the music commands leave sounding at each moment; fails when
# two ever sound together. Prints the pieces sounding at the end.
music_sounding() {
    awk '
        { cmd = toupper($1); alias = toupper($2) }
        cmd == "PLAY" { on[alias] = 1 }
        cmd == "STOP" || cmd == "CLOSE" { delete on[alias] }
        { n = 0; for (a in on) n++; if (n > 1) { print "two pieces at once at line " NR ": " $0 > "/dev/stderr"; bad = 1 } }
        END { s = ""; for (a in on) s = s a " "; print s; exit bad }' "$TOVRIK_MUSIC_LOG"
}

finish() {
    if ((FAILURES > 0)); then
        echo "$FAILURES check(s) failed; screenshots in $SHOTS" >&2
        exit 1
    fi
    echo "all checks passed"
}

MENU_HEIGHT=${MENU_HEIGHT:-19}
# The client area of the main window, below its menu bar: level counter,
# step counter and a board cell, as rectangles of a picture of the window.
counter_rect() { echo "576 $((MENU_HEIGHT + 16)) 52 23"; }
# Waits until the step counter differs from (or, with "same", still equals)
# the one in the picture given.
step_counter_changes() {
    local before=$1 seconds=${2:-10}
    local until=$((SECONDS + seconds)) n=0
    while :; do
        n=$((n + 1))
        shot "$MAIN" "poll"
        # shellcheck disable=SC2046
        if ! same_picture "$before" poll $(counter_rect); then return 0; fi
        ((SECONDS < until)) || return 1
        sleep 0.1
    done
}
about_window() { xdotool search --all --onlyvisible --pid "$GAME_PID" --name '^ABOUT TOVRIK$' 2>/dev/null | head -n1 || true; }
