#!/usr/bin/env bash
# Input to picture on the real game: in a single-mode match, each of a dozen moves (D and A in
# turn) is sent to the window and the game's input log (VELMORA_INPUT_LOG) tells when the frame
# that shows the moved pair was drawn. Every key must reach a frame of its own; the figures (the
# time from the key being sent to that frame) are printed for the README, not judged.
#   input_latency_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb

log=$E2E_SCRATCH/input.log
: >"$log"
e2e_start_windowed_game VELMORA_INPUT_LOG="$log"
e2e_key Return
e2e_key Return
e2e_wait_match_keys
timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"

lines() { wc -l <"$log"; }
more_lines() { [ "$(lines)" -gt "$1" ]; }

latencies=()
keys=(d a d a d a d a d a d a)
for key in "${keys[@]}"; do
  before=$(lines)
  sent=$(date +%s%N)
  timeout 10 xdotool key --window "$E2E_WINDOW" "$key" || e2e_fail "cannot send $key"
  e2e_wait_until 5 more_lines "$before" || e2e_fail "the move $key reached no frame within 5 s"
  # One key, one move, one frame that shows it.
  sleep 0.25
  [ "$(lines)" -eq $((before + 1)) ] || e2e_fail "the move $key was logged $(($(lines) - before)) times"
  shown=$(sed -n "$((before + 1))s/^moved-frame-ns=//p" "$log")
  latencies+=($(((shown - sent) / 1000)))
done

sorted=$(printf '%s\n' "${latencies[@]}" | sort -n)
median=$(sed -n "$(((${#latencies[@]} + 1) / 2))p" <<<"$sorted")
max=$(tail -1 <<<"$sorted")
min=$(head -1 <<<"$sorted")
printf 'input to picture over %d keys: min %d.%03d ms, median %d.%03d ms, max %d.%03d ms\n' \
  "${#latencies[@]}" $((min / 1000)) $((min % 1000)) $((median / 1000)) $((median % 1000)) \
  $((max / 1000)) $((max % 1000))
e2e_stop_game
echo "input latency: passed"
