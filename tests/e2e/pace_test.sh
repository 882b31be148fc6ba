#!/usr/bin/env bash
# The main loop waits for the display: on Xvfb, where the software driver refuses vsync, the game
# draws no more frames than a 60 Hz display shows (Xvfb gives no refresh rate, so 60 is assumed),
# and the title, which does not change, is hardly drawn at all. Frames are counted by the
# swaps of the window, through a small library loaded into the game (velmora_swap_log.so).
#   pace_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
[ -f "$E2E_BUILD/velmora_swap_log.so" ] || e2e_fail "no velmora_swap_log.so in $E2E_BUILD"
e2e_start_xvfb

SWAPS=$E2E_SCRATCH/swaps.txt
SECONDS_COUNTED=3

# Swaps of the window in the next few seconds.
count_swaps() {
  local before after
  before=$(wc -l <"$SWAPS")
  sleep "$SECONDS_COUNTED"
  after=$(wc -l <"$SWAPS")
  echo $((after - before))
}

expect() {
  echo "   $1: $2 (want $3 $4)"
  [ "$2" "$3" "$4" ] || e2e_fail "$5"
}

e2e_start_windowed_game LD_PRELOAD="$E2E_BUILD/velmora_swap_log.so" VELMORA_SWAP_LOG="$SWAPS"

echo "== the title, unchanged between frames, is not drawn again"
title=$(count_swaps)
expect "title frames in ${SECONDS_COUNTED}s" "$title" -le 6 "the unchanged title is drawn again and again"

echo "== a match: every frame changes, at most the display's rate"
e2e_key Return
sleep 0.5
e2e_key Return
sleep 1
played=$(count_swaps)
expect "match frames in ${SECONDS_COUNTED}s" "$played" -le $((SECONDS_COUNTED * 66)) \
  "the match draws faster than the display"
expect "match frames in ${SECONDS_COUNTED}s" "$played" -ge $((SECONDS_COUNTED * 10)) \
  "the match hardly draws"

e2e_stop_game || e2e_fail "the game did not end cleanly on SIGTERM"
echo "pace test passed"
