#!/usr/bin/env bash
# The real game's display on a private X server: F11 and Alt+Enter toggle full screen, the
# window can be resized, and the 4:3 picture stays centred with black bars at every size; the
# window's size and full-screen state are kept in config.ini for the next start; a single-mode
# match pauses itself when another window takes the focus.
#   display_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
command -v xmessage >/dev/null || e2e_fail "xmessage is not installed"
e2e_start_xvfb

window_shot() {
  timeout 20 import -window "$E2E_WINDOW" -quality 10 "$E2E_SHOTS/$1.png" ||
    e2e_fail "cannot take window shot $1"
}
# Mean brightness 0..100 of a part (WxH+X+Y) of a window shot, or of all of it.
brightness() {
  convert "$E2E_SHOTS/$1.png" ${2:+-crop "$2" +repage} -colorspace Gray \
    -format '%[fx:int(100*mean+0.5)]' info:
}
# The picture of a window of W x H: letterboxed at the largest 4:3 size that fits, centred.
# Checks that the bars are black and the picture is not, on shots taken again until they are or
# E2E_TIMEOUT seconds have gone by: a loaded machine draws the new size late.
fault=""
letterboxed() {
  local shot=$1 w=$2 h=$3 pw ph
  if ((w * 3 > h * 4)); then ((ph = h, pw = h * 4 / 3)); else ((pw = w, ph = w * 3 / 4)); fi
  local left=$(((w - pw) / 2)) top=$(((h - ph) / 2))
  window_shot "$shot"
  fault="the window is not ${w}x${h}"
  [ "$(identify -format '%wx%h' "$E2E_SHOTS/$shot.png")" = "${w}x${h}" ] || return 1
  fault="no picture in the middle"
  [ "$(brightness "$shot" "${pw}x$((ph - 4))+$((left))+$((top + 2))")" -ge 5 ] || return 1
  if ((left > 2)); then
    fault="left bar not black"
    [ "$(brightness "$shot" "$((left - 2))x${h}+0+0")" -eq 0 ] || return 1
    fault="right bar not black"
    [ "$(brightness "$shot" "$((left - 2))x${h}+$((left + pw + 2))+0")" -eq 0 ] || return 1
  fi
  if ((top > 2)); then
    fault="top bar not black"
    [ "$(brightness "$shot" "${w}x$((top - 2))+0+0")" -eq 0 ] || return 1
    fault="bottom bar not black"
    [ "$(brightness "$shot" "${w}x$((top - 2))+0+$((top + ph + 2))")" -eq 0 ] || return 1
  fi
  echo "   $shot: ${w}x${h}, picture ${pw}x${ph} at $left,$top"
}
check_letterbox() {
  e2e_wait_until "$E2E_TIMEOUT" letterboxed "$@" || e2e_fail "$1: $fault"
}
window_is() { [ "$(e2e_window_size)" = "$1" ]; }

echo "== F11 and Alt+Enter toggle full screen; resized windows keep the picture centred"
e2e_start_windowed_game
e2e_key F11
e2e_wait_until "$E2E_TIMEOUT" window_is 1280x1024 || e2e_fail "F11 did not make the window full screen"
check_letterbox full_screen 1280 1024
e2e_key alt+Return
e2e_wait_until "$E2E_TIMEOUT" window_is 1024x768 || e2e_fail "Alt+Enter did not bring the window back"
check_letterbox windowed 1024 768
for size in 800x800 1200x600; do
  xdotool windowmove "$E2E_WINDOW" 0 0 windowsize "$E2E_WINDOW" "${size%x*}" "${size#*x}"
  check_letterbox "resized_$size" "${size%x*}" "${size#*x}"
done
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(sed -n 1,3p "$E2E_PLAY/config.ini" | tr '\n' ' ')" = "Fullscreen=0 WindowWidth=800 WindowHeight=600 " ] ||
  e2e_fail "the window's size was not kept: $(sed -n 1,3p "$E2E_PLAY/config.ini" | tr '\n' ' ')"

echo "== the next start has the kept size; full screen chosen there is kept too"
e2e_start_game
e2e_wait_window
[ "$(e2e_window_size)" = 800x600 ] || e2e_fail "the kept size gave $(e2e_window_size)"
e2e_key F11
sleep 0.5
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(head -1 "$E2E_PLAY/config.ini")" = Fullscreen=1 ] || e2e_fail "full screen was not kept"

echo "== a single-mode match pauses when another window takes the focus"
e2e_start_windowed_game
e2e_key Return
sleep 0.3
e2e_key Return
e2e_wait_match_keys  # a focus lost in the first two seconds counts no more than a key
window_shot playing
[ "$(brightness playing)" -ge 5 ] || e2e_fail "the match is not on screen"
xmessage -geometry 200x60+0+0 "another window" &
other=$!
trap 'kill $other 2>/dev/null; e2e_cleanup' EXIT
other_window=$(timeout 10 xdotool search --sync --onlyvisible --class Xmessage 2>/dev/null | head -1)
[ -n "$other_window" ] || e2e_fail "the other window did not appear"
timeout 10 xdotool windowfocus --sync "$other_window" || e2e_fail "cannot focus the other window"
paused() {
  window_shot lost_focus
  [ "$(brightness lost_focus)" -le 3 ]
}
e2e_wait_until "$E2E_TIMEOUT" paused || e2e_fail "the match did not pause when the focus went"
kill "$other" 2>/dev/null
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
echo "display_test: all passed"
