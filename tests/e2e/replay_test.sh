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
sleep 1
ls "$E2E_PLAY"/replays/*.vmr >/dev/null 2>&1 || e2e_fail "no replay was written"
file=$(ls "$E2E_PLAY"/replays/*.vmr | head -1)
echo "recorded $(basename "$file"), $(stat -c %s "$file") bytes"
cp "$file" "$E2E_SCRATCH/recorded.vmr"

echo "== the REPLAY screen"
shot 02_title
e2e_key Down Down Down Down
sleep 0.5
e2e_key Return
sleep 1
shot 03_list
expect "list differs from title" "$(differing_pixels 02_title 03_list)" -gt 2000 \
  "the REPLAY screen did not open"

echo "== watching: play, pause, seek"
e2e_key Return
sleep 2.5
shot 04_playing
expect "playback differs from list" "$(differing_pixels 03_list 04_playing)" -gt 20000 \
  "playback did not start"
e2e_key space
sleep 0.5
shot 05_paused
sleep 1
shot 06_still_paused
expect "change while paused" "$(differing_pixels 05_paused 06_still_paused)" -lt 3000 \
  "the replay went on while paused"
e2e_key Home
sleep 0.3
e2e_key space
sleep 0.3
shot 07_restarted
e2e_key Right
sleep 0.3
e2e_key space
sleep 0.3
shot 08_seeked
expect "bar after seek vs at start" "$(bar_brightness 08_seeked)" -gt "$(bar_brightness 07_restarted)" \
  "the position bar did not move forward with the seek"

echo "== leaving: back to the list, then the title"
e2e_key Escape
sleep 0.8
shot 09_list_again
expect "list again vs list" "$(differing_pixels 03_list 09_list_again)" -lt 3000 \
  "Escape did not lead back to the list"

echo "== keeping, and deleting with a confirmation"
e2e_key k
sleep 0.5
shot 10_kept
kept=$(ls "$E2E_PLAY"/replays/*.kept.vmr 2>/dev/null | head -1)
[ -n "$kept" ] || e2e_fail "K did not mark the replay as kept"
expect "kept mark on the list" "$(differing_pixels 09_list_again 10_kept)" -gt 50 \
  "the list does not show the kept mark"
e2e_key k
sleep 0.5
[ -f "$file" ] || e2e_fail "K again did not take the kept mark off"
e2e_key Delete
sleep 0.5
shot 11_confirm
e2e_key Escape
sleep 0.5
[ -f "$file" ] || e2e_fail "Escape at the confirmation deleted the replay"
e2e_key Delete
sleep 0.3
e2e_key Return
sleep 0.5
shot 12_deleted
[ -f "$file" ] && e2e_fail "Delete and Enter did not remove the replay"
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
