#!/usr/bin/env bash
# The traps a new player falls into, walked on the real game: the drop key held through a
# top-out, the keyboard camera on the move keys, binding F5 and Insert, and versus against
# PLAYER 2 with no joystick attached; then the changed screens at 640 x 480 and 1280 x 960.
# The HOW TO PLAY page from the title and over a paused match. Quitting writes the files before
# the window goes.
#   newcomer_test.sh BUILD_DIR SOURCE_DIR
# Set E2E_SHOTS to a folder to keep the screenshots.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb

# Starts the game windowed at WIDTHxHEIGHT in a fresh folder and waits for its title.
start_game_at() {
  e2e_fresh_play_folder
  printf 'Fullscreen=0\nWindowWidth=%s\nWindowHeight=%s\n' "${1%x*}" "${1#*x}" \
    >"$E2E_PLAY/config.ini"
  e2e_start_game
  e2e_wait_window
  sleep 2
}

shot() {
  sleep "${2:-0.4}"
  timeout 20 import -window "$E2E_WINDOW" -quality 10 "$E2E_SHOTS/$1.png" ||
    e2e_fail "cannot take screenshot $1"
}

# Pixels of a shot in a window-pixel box WxH+X+Y that are near white, or clearly red (the
# colour of the warnings and the clash marks).
white_pixels() {
  convert "$E2E_SHOTS/$1.png" -crop "$2" +repage -fx 'r>0.95&&g>0.95&&b>0.95' -format '%[fx:int(w*h*mean)]' info:
}
red_pixels() {
  convert "$E2E_SHOTS/$1.png" -crop "$2" +repage -fx 'r>0.7&&g<0.45&&b<0.5' -format '%[fx:int(w*h*mean)]' info:
}
# Pixels of shot NAME unlike those of shot OTHER in a window-pixel box.
pixels_unlike() {
  compare -metric AE -fuzz 10% "$E2E_SHOTS/$1.png[$3]" "$E2E_SHOTS/$2.png[$3]" null: 2>&1
}

expect() {
  echo "   $1: $2 (want $3 $4)"
  [ "$2" "$3" "$4" ] || e2e_fail "$5"
}

# expect_shown NAME LABEL OP WANT MESSAGE MEASURE [ARG...]: as expect, with the figure that
# MEASURE NAME ARG... gives of shot NAME; the shot is taken again until the figure is as wanted, or
# for E2E_TIMEOUT seconds, since the screen the keys lead to may come late.
shown=""
shot_shows() {
  local name=$1 op=$2 want=$3
  shift 3
  shot "$name" 0.1
  shown=$("$1" "$name" "${@:2}")
  [ "$shown" "$op" "$want" ]
}
expect_shown() {
  local name=$1 label=$2 op=$3 want=$4 message=$5
  shift 5
  e2e_wait_until "$E2E_TIMEOUT" shot_shows "$name" "$op" "$want" "$@"
  expect "$label" "$shown" "$op" "$want" "$message"
}

config_line() { grep "^$1=" "$E2E_PLAY/config.ini" | sed -n "${2:-1}p"; }

# Left of the board in the 1024 x 768 window, where the game-over prompt is written.
GAME_OVER_BOX=150x50+290+380

echo "== the drop key held through a top-out does not leave the game-over screen"
start_game_at 1024x768
e2e_key Return Down Down Down Down Return  # SINGLE MODE, MANIA
sleep 2.5
timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
xdotool keydown --window "$E2E_WINDOW" space
over=""
for ((i = 0; i < 90; i++)); do
  shot held 0.5
  if [ "$(white_pixels held "$GAME_OVER_BOX")" -gt 150 ]; then over=yes; break; fi
done
[ -n "$over" ] || { xdotool keyup --window "$E2E_WINDOW" space; e2e_fail "no top-out"; }
sleep 3  # three seconds of auto-repeat after the end
shot 01_game_over_key_held 0
xdotool keyup --window "$E2E_WINDOW" space
expect "GAME OVER pixels with the key held" "$(white_pixels 01_game_over_key_held "$GAME_OVER_BOX")" \
  -gt 150 "the held key left the game-over screen"
e2e_key x
expect_shown 02_left_with_a_new_key "GAME OVER pixels after a new key" -lt 30 \
  "a key pressed after the end did not leave the game-over screen" white_pixels "$GAME_OVER_BOX"

echo "== the keyboard camera on W A S D gets the arrows, and F5 and Insert bind"
e2e_key Down Down Down Down Down Return  # OPTION
e2e_key Down Right Return  # camera control (item 11): to the keys
shot 03_camera_on_keys
e2e_key Left Down Return F5 Down Return Insert  # FORWARD = F5, BACK = Insert
shot 04_f5_and_insert
# The page's red legend is there before any clash.
unmarked=$(red_pixels 04_f5_and_insert 1024x768+0+0)
e2e_key Up Return q  # FORWARD on C-CLOCKWISE's Q: both are marked
expect_shown 05_clash_marked "clash-coloured pixels" -gt "$((unmarked + 300))" \
  "the clashing bindings are not marked" red_pixels 1024x768+0+0
e2e_key Return F5 Escape
e2e_key Escape
e2e_wait_exit || e2e_fail "exit status $? after Escape"
for want in CameraUseMouse=0 CameraUp=38 CameraDown=40 CameraLeft=37 CameraRight=39 \
  MoveForward=116 MoveBack=45; do
  key=${want%=*}
  [ "$(config_line "$key")" = "$want" ] || e2e_fail "config.ini has '$(config_line "$key")', want $want"
done

echo "== versus against PLAYER 2 without a joystick: said where the mode is chosen"
start_game_at 1024x768
e2e_key Down Return  # VS MODE
expect_shown 06_vs_no_joystick "warning pixels" -gt 200 "no word that 2P has no joystick" \
  red_pixels 1024x60+0+210
e2e_key Escape Down Down Down Down Down Return  # to OPTION (the title cursor is back on SINGLE MODE)
e2e_key Right Down Return Escape  # 2P's page, KEYBOARD
e2e_key Down Return
# The VS screen again (above its warning line as in the first shot), and without the warning; the
# first one may still be on the window while the game catches up with the keys.
vs_without_warning() {
  shot 07_vs_2p_on_keyboard 0.1
  unlike=$(pixels_unlike 07_vs_2p_on_keyboard 06_vs_no_joystick 1024x210+0+0)
  warning=$(red_pixels 07_vs_2p_on_keyboard 1024x60+0+210)
  [ "$unlike" -lt 200 ] && [ "$warning" -lt 50 ]
}
e2e_wait_until "$E2E_TIMEOUT" vs_without_warning
expect "pixels unlike the first VS screen above the warning" "$unlike" -lt 200 \
  "the VS screen did not come back"
expect "warning pixels" "$warning" -lt 50 "the warning stays after 2P moved to the keyboard"
e2e_key Return Return Return  # PLAYER 2, jama rates, EASY
e2e_wait_match_keys
e2e_key Escape
e2e_key Escape
e2e_wait_exit || e2e_fail "exit status $? after Escape"
[ "$(config_line UseJoystick 2)" = "UseJoystick=0" ] || e2e_fail "2P is not on the keyboard"
[ "$(config_line MoveForward 2)" = "MoveForward=38" ] || e2e_fail "2P's keyboard set is not given"

# Mean brightness of a shot, 0..100.
brightness() { convert "$E2E_SHOTS/$1.png" -colorspace Gray -format '%[fx:int(100*mean)]' info:; }

# The HOW TO PLAY page where no other screen looks like it: the fewer of the orange pixels of its
# heading at the top and the red pixels of the first rule's three red blocks at the top left. The
# title has neither there (its logo starts lower down), the option pages have a heading but no
# blocks, the board and the pause have neither.
orange_pixels() {
  convert "$E2E_SHOTS/$1.png" -crop "$2" +repage -fx 'r>0.8&&g>0.35&&g<0.75&&b<0.3' -format '%[fx:int(w*h*mean)]' info:
}
how_to_play_pixels() {
  local heading blocks
  heading=$(orange_pixels "$1" 300x50+362+15)
  blocks=$(red_pixels "$1" 116x36+40+78)
  echo $((heading < blocks ? heading : blocks))
}

echo "== HOW TO PLAY from the title, and over a paused match"
start_game_at 1024x768
e2e_key Down Down Down Down Down Down Return
expect_shown 08_how_to_play "page pixels (heading, red blocks)" -gt 300 "HOW TO PLAY is not shown" \
  how_to_play_pixels
e2e_key Return Return Return  # back on the title, SINGLE MODE, EASY
e2e_wait_match_keys
e2e_key F1
expect_shown 09_paused "brightness of the pause" -le 1 "F1 did not pause the match" brightness
paused=$shown
e2e_key h
expect_shown 10_how_to_play_over_pause "page pixels over the pause" -gt 300 \
  "H did not open the page over the pause" how_to_play_pixels
e2e_key x
expect_shown 11_pause_again "brightness after closing" -le "$((paused + 1))" "the page did not close" \
  brightness
e2e_key F1 Escape
e2e_key Escape
e2e_wait_exit || e2e_fail "exit status $? after Escape"

# Escape on the title: the files are written before the window goes, and the process ends right
# after it. Prints the times from the key to the window going and to the end of the process.
quit_and_measure() {
  local start gone="" ended="" now
  timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
  start=$(date +%s%N)
  xdotool key --window "$E2E_WINDOW" Escape
  for ((i = 0; i < 500; i++)); do
    now=$(date +%s%N)
    if [ -z "$gone" ] && ! xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1; then
      gone=$now
      local config=$E2E_PLAY/config.ini
      [ -f "$config" ] || config=$E2E_HOME_CONFIG
      [ "$(wc -l <"$config" 2>/dev/null || echo 0)" -gt 30 ] && [ -s "$E2E_HOME_SCORE" ] ||
        e2e_fail "the window went before the files were written"
    fi
    if [ "$(awk '{print $3}' "/proc/$E2E_GAME_PID/stat" 2>/dev/null)" = Z ] ||
      ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
      ended=$now
      break
    fi
    sleep 0.005
  done
  [ -n "$ended" ] || e2e_fail "the game did not end after Escape"
  [ -n "$gone" ] || gone=$ended
  echo "   $1: window gone $(((gone - start) / 1000000)) ms after Escape, process ended" \
    "$(((ended - start) / 1000000)) ms after Escape ($(((ended - gone) / 1000000)) ms after the window)"
  e2e_wait_exit || e2e_fail "exit status $? after Escape"
}

echo "== quitting: the files first, then the window, then the process"
for fullscreen in 0 1; do
  e2e_fresh_play_folder
  printf 'Fullscreen=%s\n' "$fullscreen" >"$E2E_PLAY/config.ini"
  e2e_start_game
  e2e_wait_window
  sleep 2
  quit_and_measure "full screen $fullscreen"
done

# A first start (no config.ini: full screen) takes its very first key, sent the moment the window
# shows, while the window is still settling into full screen.
echo "== the first key of a first full-screen start is not lost"
e2e_fresh_play_folder
e2e_start_game
e2e_wait_window
quit_and_measure "first start"

echo "== the changed screens at 640 x 480 and 1280 x 960"
for size in 640x480 1280x960; do
  start_game_at "$size"
  e2e_key Down Return
  shot "${size}_vs_no_joystick"
  e2e_key Escape Down Down Down Down Down Return  # OPTION
  e2e_key Down Down Return q  # FORWARD on C-CLOCKWISE's Q
  shot "${size}_options_clash"
  e2e_key Escape Down Down Down Down Down Down Return
  shot "${size}_how_to_play"
  e2e_key Escape Return Return  # SINGLE MODE, EASY
  e2e_wait_match_keys
  shot "${size}_board_with_guides" 0
  e2e_key F1
  expect_shown "${size}_paused" "brightness of the pause" -le 1 "F1 did not pause the match" brightness
  e2e_key F1 Escape
  e2e_key Escape
  e2e_wait_exit || e2e_fail "exit status $? at $size"
done

echo "newcomer_test: all passed"
