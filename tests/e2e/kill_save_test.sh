#!/usr/bin/env bash
# A kill during the save: SIGTERM, then SIGKILL a random 0-50 ms later, 50 times over. Every
# time config.ini and score.dat are whole, the old file or the new one, never a mix or a piece;
# and the temporary files the killed saves leave do not survive the next save that finishes.
#   kill_save_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb
ROUNDS=${KILL_SAVE_ROUNDS:-50}

old_config=$'Fullscreen=0\nWindowWidth=800\nWindowHeight=600'

temporaries() { find "$E2E_PLAY" -maxdepth 1 -name '*.tmp.*' | wc -l; }

# The working folder holds both files, so the game saves them there.
e2e_fresh_play_folder
printf '%s\n' "$old_config" >"$E2E_PLAY/config.ini"
: >"$E2E_PLAY/score.dat"

# A save that runs to its end gives the new files every round must hold, if not the old ones.
e2e_start_game
e2e_wait_window
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
cp "$E2E_PLAY/config.ini" "$E2E_SCRATCH/new_config.ini"
cp "$E2E_PLAY/score.dat" "$E2E_SCRATCH/new_score.dat"
[ "$(cat "$E2E_SCRATCH/new_config.ini")" != "$old_config" ] || e2e_fail "config.ini not rewritten"

echo "== $ROUNDS rounds of SIGTERM, then SIGKILL 0-50 ms later"
left=0
for ((round = 1; round <= ROUNDS; round++)); do
  printf '%s\n' "$old_config" >"$E2E_PLAY/config.ini"
  e2e_start_game
  e2e_wait_window
  kill -TERM "$E2E_GAME_PID"
  sleep "0.0$(printf '%02d' $((RANDOM % 51)))"
  kill -KILL "$E2E_GAME_PID" 2>/dev/null
  wait "$E2E_GAME_PID" 2>/dev/null
  E2E_GAME_PID=""
  config=$(cat "$E2E_PLAY/config.ini")
  if [ "$config" != "$old_config" ] && ! cmp -s "$E2E_PLAY/config.ini" "$E2E_SCRATCH/new_config.ini"
  then
    e2e_fail "round $round: config.ini is neither the old file nor the new one"
  fi
  cmp -s "$E2E_PLAY/score.dat" "$E2E_SCRATCH/new_score.dat" ||
    e2e_fail "round $round: score.dat is not the whole table"
  [ "$(temporaries)" -gt 0 ] && left=$((left + 1))
done
echo "$left of $ROUNDS killed saves left a temporary file"

echo "== the next save that finishes removes every temporary file left"
e2e_start_game
e2e_wait_window
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(temporaries)" -eq 0 ] || e2e_fail "$(temporaries) temporary files survived the save"
cmp -s "$E2E_PLAY/config.ini" "$E2E_SCRATCH/new_config.ini" || e2e_fail "config.ini differs"

echo "kill_save_test: all passed"
