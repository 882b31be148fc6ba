#!/usr/bin/env bash
# Replays in the real game on a private X server: a short single-mode match is played and left,
# the REPLAY screen lists it, it is watched, paused, seeked and left, kept and unkept, and deleted
# after a confirmation; the file it wrote plays with --replay, which ends by itself at the end.
#   replay_test.sh BUILD_DIR SOURCE_DIR
# Set E2E_SHOTS to a folder to keep the screenshots of every step.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb

shot() {
  timeout 20 import -window "$E2E_WINDOW" -quality 10 "$E2E_SHOTS/$1.png" || e2e_fail "cannot take shot $1"
}

differing_pixels() {
  compare -fuzz 15% -metric AE "$E2E_SHOTS/$1.png" "$E2E_SHOTS/$2.png" null: 2>&1 | cut -d' ' -f1
}

# Mean brightness of the bottom rows of a shot (the position bar), 0..100.
bar_brightness() {
  convert "$E2E_SHOTS/$1.png" -gravity South -crop 1024x8+0+0 +repage -colorspace Gray \
    -format '%[fx:int(100*mean)]' info:
}

expect() {  # what, value, operator, limit, message
  [ "$2" "$3" "$4" ] || e2e_fail "$5 ($1: $2)"
  echo "ok: $1 = $2"
}

# Pixels of the grey key help along the foot of the REPLAY list, which the title and a match lack.
list_help() {
  convert "$E2E_SHOTS/$1.png" -crop 700x30+150+712 +repage \
    -fx 'abs(r-b)<0.08&&abs(r-g)<0.08&&r>0.45&&r<0.85' -format '%[fx:int(w*h*mean)]' info:
}

# expect_shot SECONDS NAME WHAT OP LIMIT MESSAGE MEASURE [ARG...]: shot NAME, taken again until
# MEASURE ARG... NAME gives a figure as wanted, or for SECONDS (a loaded machine shows the screen
# late), then checked as expect does.
shown=""
shot_shows() {
  local name=$1 op=$2 limit=$3
  shift 3
  sleep 0.1
  shot "$name"
  shown=$("$@" "$name")
  [ "$shown" "$op" "$limit" ]
}
expect_shot() {
  local seconds=$1 name=$2 what=$3 op=$4 limit=$5 message=$6
  shift 6
  e2e_wait_until "$seconds" shot_shows "$name" "$op" "$limit" "$@"
  expect "$what" "$shown" "$op" "$limit" "$message"
}
replays() { ls "$E2E_PLAY"/replays/*"$1" >/dev/null 2>&1; }

e2e_fresh_play_folder
printf 'Fullscreen=0\n' >"$E2E_PLAY/config.ini"
# A ranking no short match reaches, so that leaving the match leads straight to the title.
for _ in $(seq 50); do printf '2000000000\n'; head -c 256 /dev/zero; done >"$E2E_PLAY/score.dat"
e2e_start_game
e2e_wait_window
sleep 3

echo "== a short single match: EASY, a few drops, then left"
e2e_key Return
sleep 0.5
e2e_key Return
sleep 3
for _ in 1 2 3 4 5 6; do
  timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
  xdotool keydown --window "$E2E_WINDOW" space && sleep 0.3 && xdotool keyup --window "$E2E_WINDOW" space
  sleep 0.6
done
shot 01_match
e2e_key Escape
e2e_wait_until "$E2E_TIMEOUT" replays .vmr || e2e_fail "no replay was written"
file=$(ls "$E2E_PLAY"/replays/*.vmr | head -1)
echo "recorded $(basename "$file"), $(stat -c %s "$file") bytes"
cp "$file" "$E2E_SCRATCH/recorded.vmr"

echo "== the REPLAY screen"
shot 02_title
e2e_key Down Down Down Down
sleep 0.5
e2e_key Return
# The title may still show its cursor's move to REPLAY, and shot 02 the match before it.
expect_shot "$E2E_TIMEOUT" 03_list "key help on the list" -gt 1000 "the REPLAY screen did not open" \
  list_help
expect "list differs from title" "$(differing_pixels 02_title 03_list)" -gt 2000 \
  "the REPLAY screen did not open"

echo "== watching: play, pause, seek"
e2e_key Return
sleep 2
expect_shot "$E2E_TIMEOUT" 04_playing "playback differs from list" -gt 20000 "playback did not start" \
  differing_pixels 03_list
e2e_key space
# Once the pause shows, the picture stands still for a second. A replay also stands still at its
# end: the position bar, short of the end's (below), tells the pause from that.
still=""
stands_still() {
  sleep 0.5
  shot 05_paused
  sleep 1
  shot 06_still_paused
  still=$(differing_pixels 05_paused 06_still_paused)
  [ "$still" -lt 3000 ]
}
e2e_wait_until "$E2E_TIMEOUT" stands_still
expect "change while paused" "$still" -lt 3000 "the replay went on while paused"
e2e_key Home
sleep 0.3
e2e_key space
sleep 0.3
shot 07_restarted
e2e_key Right
sleep 0.3
e2e_key space
expect_shot 2 08_seeked "bar after seek vs at start" -gt "$(bar_brightness 07_restarted)" \
  "the position bar did not move forward with the seek" bar_brightness
expect "bar while paused vs at the end" "$(bar_brightness 06_still_paused)" -lt \
  "$(bar_brightness 08_seeked)" "the replay stood still only at its end, not for the pause"

echo "== leaving: back to the list, then the title"
e2e_key Escape
expect_shot "$E2E_TIMEOUT" 09_list_again "list again vs list" -lt 3000 \
  "Escape did not lead back to the list" differing_pixels 03_list

echo "== keeping, and deleting with a confirmation"
e2e_key k
e2e_wait_until "$E2E_TIMEOUT" replays .kept.vmr || e2e_fail "K did not mark the replay as kept"
expect_shot "$E2E_TIMEOUT" 10_kept "kept mark on the list" -gt 50 "the list does not show the kept mark" \
  differing_pixels 09_list_again
e2e_key k
e2e_wait_until "$E2E_TIMEOUT" test -f "$file" || e2e_fail "K again did not take the kept mark off"
e2e_key Delete
sleep 0.5
shot 11_confirm
e2e_key Escape
sleep 0.5
[ -f "$file" ] || e2e_fail "Escape at the confirmation deleted the replay"
e2e_key Delete
sleep 0.3
e2e_key Return
e2e_wait_until "$E2E_TIMEOUT" test ! -e "$file" || e2e_fail "Delete and Enter did not remove the replay"
shot 12_deleted
e2e_key Escape
sleep 0.8
e2e_stop_game || true

echo "== velmora --replay FILE ends by itself"
e2e_start_game -- --replay "$E2E_SCRATCH/recorded.vmr"
e2e_wait_window
E2E_TIMEOUT=60 e2e_wait_exit
status=$?
expect "exit status of --replay" "$status" -eq 0 "velmora --replay did not end cleanly"
echo "== all replay steps passed"
