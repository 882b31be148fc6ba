#!/usr/bin/env bash
# The real game on a private X server, played from the keyboard and mouse as a player would:
# the title menu, a single-mode match with moves, turns, a swap and a drop, the pause, back to the
# title; the options screen, where 1P's FORWARD is bound to another key that then moves the pair;
# and Escape on the title, which writes config.ini with the new binding.
#   play_test.sh BUILD_DIR SOURCE_DIR
# Set E2E_SHOTS to a folder to keep the screenshots of every step.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb

# The stage with the landing marker of the falling pair, in window pixels (1024 x 768 window).
STAGE_CROP=240x160+392+560

# Screenshots are written with the fastest PNG compression: the default one takes seconds, long
# enough for the title's ten idle seconds to start the attract demo between two steps.
screen_shot() {
  timeout 20 import -window root -quality 10 "$E2E_SHOTS/$1.png" || e2e_fail "cannot take screenshot $1"
}

# The window alone, for comparing parts of the picture.
window_shot() {
  timeout 20 import -window "$E2E_WINDOW" -quality 10 "$E2E_SHOTS/$1.png" || e2e_fail "cannot take window shot $1"
}

# Number of pixels that differ clearly between two window shots.
differing_pixels() {
  compare -fuzz 15% -metric AE "$E2E_SHOTS/$1.png" "$E2E_SHOTS/$2.png" null: 2>&1 | cut -d' ' -f1
}

# Height in pixels of the box around what changed on the stage between two window shots. The
# marker's breathing changes some fifteen rows (it is large enough to see at a glance); the
# marker moving one cell forward or back spans thirty and more.
stage_change_height() {
  local a=$E2E_SHOTS/$1.png b=$E2E_SHOTS/$2.png d=$E2E_SCRATCH/stage_diff.png
  compare -fuzz 40% \( "$a" -crop "$STAGE_CROP" +repage \) \( "$b" -crop "$STAGE_CROP" +repage \) \
    -compose Src -highlight-color white -lowlight-color black "$d" 2>/dev/null
  convert "$d" -trim -format '%h' info: 2>/dev/null || echo 0
}

stage_change_width() {
  local a=$E2E_SHOTS/$1.png b=$E2E_SHOTS/$2.png d=$E2E_SCRATCH/stage_diff.png
  compare -fuzz 40% \( "$a" -crop "$STAGE_CROP" +repage \) \( "$b" -crop "$STAGE_CROP" +repage \) \
    -compose Src -highlight-color white -lowlight-color black "$d" 2>/dev/null
  convert "$d" -trim -format '%w' info: 2>/dev/null || echo 0
}

# Number of pixels that differ clearly between two window shots in the box BOX: differing_in BOX A B.
differing_in() {
  compare -fuzz 15% -metric AE "$E2E_SHOTS/$2.png[$1]" "$E2E_SHOTS/$3.png[$1]" null: 2>&1 | cut -d' ' -f1
}

# The NEXT column, which changes only when a pair locks and the queue moves up (1024 x 768 window).
NEXT_CROP=140x350+850+95

# Mean brightness of a window shot, 0..100.
brightness() {
  convert "$E2E_SHOTS/$1.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:
}

# The drop is read as a held key on each 5 ms tick, not as a key message: a press and release that a
# starved game handles in one pass is never seen held. The key is held down while CMD... is waited
# for (a bounded time), then let go; the status is the wait's.
hold_key_until() {
  local key=$1 seconds=$2 status=0
  shift 2
  timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
  xdotool keydown --window "$E2E_WINDOW" "$key" || e2e_fail "cannot press $key"
  e2e_wait_until "$seconds" "$@" || status=$?
  xdotool keyup --window "$E2E_WINDOW" "$key" || e2e_fail "cannot let go of $key"
  return "$status"
}

click_left() {
  timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
  xdotool mousemove --window "$E2E_WINDOW" 900 700 click 1 || e2e_fail "cannot click"
}

# Prints a measured figure and checks it: expect NAME VALUE OP LIMIT MESSAGE.
expect() {
  echo "   $1: $2 (want $3 $4)"
  [ "$2" "$3" "$4" ] || e2e_fail "$5"
}

step() {
  sleep "${2:-0.3}"
  window_shot "w_$1"
  screen_shot "$1"
}

# expect_step NAME SECONDS LABEL OP LIMIT MESSAGE MEASURE [ARG...]: step NAME, taken again until
# the figure MEASURE ARG... w_NAME is as wanted, or for SECONDS (the screen the keys lead to may
# come late on a loaded machine), then checked as expect does. In a match, SECONDS stays well
# under the time the falling pair takes to change the stage by itself.
stepped=""
step_shows() {
  local name=$1 op=$2 limit=$3
  shift 3
  step "$name" 0.1
  stepped=$("$@" "w_$name")
  [ "$stepped" "$op" "$limit" ]
}
expect_step() {
  local name=$1 seconds=$2 label=$3 op=$4 limit=$5 message=$6
  shift 6
  e2e_wait_until "$seconds" step_shows "$name" "$op" "$limit" "$@"
  expect "$label" "$stepped" "$op" "$limit" "$message"
}

echo "== title: down to VS MODE and back"
e2e_start_windowed_game
step 01_title 0
e2e_key Down
expect_step 02_title_vs_mode "$E2E_TIMEOUT" "title change" -gt 300 "VS MODE not shown" \
  differing_pixels w_01_title
e2e_key Up
expect_step 03_title_single_mode "$E2E_TIMEOUT" "title change" -lt 50 \
  "Up did not bring back SINGLE MODE" differing_pixels w_01_title

echo "== SINGLE MODE, EASY: a match with moves, turns, a swap and a drop"
e2e_key Return
step 04_game_level
e2e_key Return
step 05_ready 0.5
e2e_wait_match_keys
step 06_playing 0
e2e_key d
expect_step 07_moved_right 5 "marker change width" -ge 40 \
  "the marker did not follow the pair to the right" stage_change_width w_06_playing
e2e_key e
step 08_turned_clockwise 0.15
e2e_key q q
step 09_turned_back_and_on 0.15
click_left
step 10_swapped 0.15
e2e_key s
expect_step 11_moved_back 5 "marker change height" -ge 30 "the marker did not follow the pair back" \
  stage_change_height w_10_swapped
# The drop: the pair comes down at once and locks, so the queue moves up and the stage holds the
# pair. At EASY a pair takes some 20 s from the top to the floor by itself, and the NEXT column does
# not change until it locks; the wait stays well under that.
dropped() {
  step 12_dropped 0.1
  next_moved=$(differing_in "$NEXT_CROP" w_11_moved_back w_12_dropped)
  floor_changed=$(differing_in "$STAGE_CROP" w_11_moved_back w_12_dropped)
  [ "$next_moved" -gt 3000 ] && [ "$floor_changed" -gt 800 ]
}
hold_key_until space 5 dropped
expect "NEXT column change" "$next_moved" -gt 3000 "Space did not drop the pair: no new pair came"
expect "stage change" "$floor_changed" -gt 800 "Space did not drop the pair onto the stage"

echo "== F1 twice: pause and go on"
e2e_key F1
expect_step 13_paused "$E2E_TIMEOUT" "brightness" -le 3 "the pause does not hide the board" brightness
e2e_key F1
expect_step 14_resumed "$E2E_TIMEOUT" "brightness" -gt 3 "F1 did not resume" brightness

echo "== Escape: back to the title"
e2e_key Escape
expect_step 15_back_on_title "$E2E_TIMEOUT" "change from the first title" -lt 50 \
  "Escape did not lead back to the title at SINGLE MODE" differing_pixels w_01_title

echo "== OPTION: 1P FORWARD bound to I"
e2e_key Down Down Down Down Down
step 16_title_option
e2e_key Return
step 17_options
e2e_key Down Down
step 18_options_forward
e2e_key Return
step 19_capturing_forward
e2e_key i
step 20_forward_is_i
e2e_key Escape
step 21_title_again

echo "== the new key moves the pair forward, the old one does not"
e2e_key Return Return
e2e_wait_match_keys
step 22_playing_again 0
# Keys are handled in the order they come, and a paused match takes none but F1: once the pause
# that follows W is on the window, W has been handled, and the board shown after the pause is as W
# left it.
e2e_key w F1
expect_step 23_paused_after_w "$E2E_TIMEOUT" "brightness" -le 3 "F1 after W did not pause" brightness
e2e_key F1
expect_step 23_old_forward "$E2E_TIMEOUT" "brightness" -gt 3 "F1 did not resume" brightness
expect "marker change height" "$(stage_change_height w_22_playing_again w_23_old_forward)" -lt 23 \
  "W still moves the pair forward"
e2e_key i
expect_step 24_new_forward 5 "marker change height" -ge 23 "I does not move the pair forward" \
  stage_change_height w_23_old_forward
e2e_key Escape
step 25_title_last 0.5

echo "== Escape on the title: the game ends and config.ini holds the new binding"
e2e_key Escape
e2e_wait_exit || e2e_fail "exit status $? after Escape"
[ "$(sed -n 5p "$E2E_PLAY/config.ini")" = "MoveForward=73" ] ||
  e2e_fail "config.ini line 5 is '$(sed -n 5p "$E2E_PLAY/config.ini")', expected MoveForward=73"
[ "$(sed -n 22,23p "$E2E_PLAY/config.ini" | tr '\n' ' ')" = "UseJoystick=1 MoveForward=0 " ] ||
  e2e_fail "2P's controls changed"

echo "play_test: all passed"
