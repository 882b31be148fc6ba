#!/usr/bin/env bash
# The real game on a private X server: it starts windowed or full screen as config.ini says,
# shows its title, writes score.dat and config.ini when it is told to stop (in the working folder
# when it holds them, else in the home folder's XDG places), and refuses to start without a
# display.
#   startup_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb

default_config() {
  cat <<'INI'
Fullscreen=1
WindowWidth=1024
WindowHeight=768
UseJoystick=0
MoveForward=87
MoveBack=83
MoveLeft=65
MoveRight=68
MoveDown=88
MoveFall=32
MoveCW=69
MoveCCW=81
MoveSwap=1
CameraUseMouse=1
Marker=1
CameraSpeed=5.000000
CameraUp=87
CameraDown=83
CameraLeft=65
CameraRight=68
CameraMove=2
UseJoystick=1
MoveForward=0
MoveBack=1
MoveLeft=2
MoveRight=3
MoveDown=4
MoveFall=5
MoveCW=8
MoveCCW=7
MoveSwap=9
CameraUseMouse=1
Marker=1
CameraSpeed=5.000000
CameraUp=11
CameraDown=12
CameraLeft=13
CameraRight=14
CameraMove=10
MusicVolume=8
EffectsVolume=8
NetPort=28710
NetLastHost=
SmoothEdges=auto
INI
}

# A fresh table: 50 records of "0", a line feed and 256 zero bytes, in score.dat's place in the
# home folder (or the file given).
check_fresh_score_file() {
  local file=${1:-$E2E_HOME_SCORE}
  [ -f "$file" ] || e2e_fail "score.dat was not written"
  [ "$(stat -c %s "$file")" -eq 12900 ] || e2e_fail "score.dat is $(stat -c %s "$file") bytes"
  local expected
  expected=$(for _ in $(seq 50); do printf '0\n'; head -c 256 /dev/zero; done | md5sum)
  [ "$(md5sum <"$file")" = "$expected" ] || e2e_fail "score.dat is not a fresh table"
}

# Screenshot NAME shows a picture, not an empty or single-colour window: it is taken again until it
# does, for up to E2E_TIMEOUT seconds, as a loaded machine draws the first frame late.
colours=""
shows_picture() {
  e2e_screenshot "$1"
  colours=$(identify -format '%k' "$E2E_SHOTS/$1.png") || e2e_fail "cannot read screenshot $1"
  [ "$colours" -gt 200 ]
}
check_shows_picture() {
  e2e_wait_until "$E2E_TIMEOUT" shows_picture "$1" || e2e_fail "screenshot $1 has only $colours colours"
}

echo "== windowed: starts at the size config.ini asks for, shows the title, SIGTERM writes both files"
e2e_fresh_play_folder
printf 'Fullscreen=0\nWindowWidth=800\nWindowHeight=800\n' >"$E2E_PLAY/config.ini"
e2e_start_game
e2e_wait_window
size=$(e2e_window_size)
[ "$size" = "800x600" ] || e2e_fail "windowed size is $size, expected 800x600"
check_shows_picture windowed_title
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
check_fresh_score_file
expected=$(default_config | sed 's/^Fullscreen=1$/Fullscreen=0/; s/^WindowWidth=1024$/WindowWidth=800/;
  s/^WindowHeight=768$/WindowHeight=600/')
[ "$(cat "$E2E_PLAY/config.ini")" = "$expected" ] || e2e_fail "config.ini written back differs"

echo "== without config.ini: full screen over the whole display, the defaults written back"
e2e_fresh_play_folder
e2e_start_game
e2e_wait_window
size=$(e2e_window_size)
[ "$size" = "1280x1024" ] || e2e_fail "full-screen size is $size, expected 1280x1024"
check_shows_picture fullscreen_title
e2e_stop_game INT || e2e_fail "exit status $? after SIGINT"
[ "$(cat "$E2E_HOME_CONFIG")" = "$(default_config)" ] || e2e_fail "defaults not written"
check_fresh_score_file
grep -q $'\r' "$E2E_HOME_CONFIG" && e2e_fail "config.ini has CR line ends"
[ -e "$E2E_PLAY/config.ini" ] || [ -e "$E2E_PLAY/score.dat" ] &&
  e2e_fail "files were written in the working folder"

echo "== Escape on the title ends the game and writes both files"
e2e_fresh_play_folder
printf 'Fullscreen=0\n' >"$E2E_PLAY/config.ini"
e2e_start_game
e2e_wait_window
sleep 1
e2e_key Escape
e2e_wait_exit || e2e_fail "exit status $? after Escape"
check_fresh_score_file
[ "$(head -1 "$E2E_PLAY/config.ini")" = "Fullscreen=0" ] || e2e_fail "config.ini not written"

echo "== SIGHUP quits like closing the window"
e2e_fresh_play_folder
printf 'Fullscreen=0\n' >"$E2E_PLAY/config.ini"
e2e_start_game
e2e_wait_window
e2e_stop_game HUP || e2e_fail "exit status $? after SIGHUP"
check_fresh_score_file

# A display nobody serves, for the case of a DISPLAY that cannot be opened.
unserved_display() {
  local n
  for ((n = 500; n < 600; n++)); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 || { echo ":$n"; return; }
  done
}

# The game started with the given environment changes must fail at once: status 1, one line on
# stderr that names the display, and neither file written.
check_refuses_to_start() {
  local what=$1 status=0
  shift
  e2e_fresh_play_folder
  (cd "$E2E_PLAY" && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" HOME="$E2E_HOME" \
    "$E2E_BUILD/velmora" \
    >"$E2E_PLAY/stdout.txt" 2>"$E2E_PLAY/stderr.txt") || status=$?
  [ "$status" -eq 1 ] || e2e_fail "exit status $status $what, expected 1"
  local lines
  lines=$(wc -l <"$E2E_PLAY/stderr.txt")
  [ "$lines" -eq 1 ] || e2e_fail "$lines lines on stderr $what, expected 1"
  grep -qi display "$E2E_PLAY/stderr.txt" || e2e_fail "the line does not name the display"
  [ -n "$(ls -A "$E2E_HOME")" ] || [ -e "$E2E_PLAY/config.ini" ] || [ -e "$E2E_PLAY/score.dat" ] &&
    e2e_fail "files were written"
}

echo "== no display: one line on stderr, exit status 1, nothing written"
check_refuses_to_start "without a display" -u DISPLAY
check_refuses_to_start "with a display nobody serves" DISPLAY="$(unserved_display)"
check_refuses_to_start "with a Wayland display and no runtime folder" -u DISPLAY \
  -u XDG_RUNTIME_DIR WAYLAND_DISPLAY=wayland-99
check_refuses_to_start "with no Wayland socket" -u DISPLAY XDG_RUNTIME_DIR="$E2E_SCRATCH" \
  WAYLAND_DISPLAY=wayland-99

echo "startup_test: all passed"
