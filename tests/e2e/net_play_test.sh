#!/usr/bin/env bash
# Online versus between two real game windows, each on its own private X server, over the
# loopback: one hosts with --host, the other joins with --join; the host picks the rates and
# the level with the keys; each drops a pair, and each window shows its own board on the left
# and the other's on the right: the guest's drop appears in the host's right half as the guest
# has it in its left half. Then the guest leaves with Escape and the host is told.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

port=$((20000 + RANDOM % 20000))
host_pid="" host_xvfb=""
# Every step may fail (a killed process's wait does) without cutting the clean-up short.
cleanup_both() {
  if [ -n "$host_pid" ] && kill -0 "$host_pid" 2>/dev/null; then
    kill -KILL "$host_pid" 2>/dev/null || true
    wait "$host_pid" 2>/dev/null || true
  fi
  if [ -n "$host_xvfb" ]; then
    kill -TERM "$host_xvfb" 2>/dev/null || true
    wait "$host_xvfb" 2>/dev/null || true
  fi
  e2e_cleanup || true
}
trap cleanup_both EXIT

# The host, on the first server.
e2e_start_xvfb
host_display=$DISPLAY
e2e_start_windowed_game -- --host "$port"
host_pid=$E2E_GAME_PID host_win=$E2E_WINDOW host_play=$E2E_PLAY
host_xvfb=$E2E_XVFB_PID
E2E_GAME_PID="" E2E_XVFB_PID=""

# The guest, on a second server.
e2e_start_xvfb
guest_display=$DISPLAY
e2e_start_windowed_game -- --join "127.0.0.1:$port"
guest_win=$E2E_WINDOW guest_play=$E2E_PLAY

shot() {  # shot NAME DISPLAY WINDOW: the window alone
  DISPLAY=$2 timeout 20 import -window "$3" "$E2E_SHOTS/$1.png" || e2e_fail "no screenshot $1"
}
on_host() {
  kill -0 "$host_pid" 2>/dev/null || e2e_fail "the host ended before the keys $*"
  DISPLAY=$host_display timeout 10 xdotool windowfocus --sync "$host_win" key --window "$host_win" "$@" \
    || e2e_fail "cannot send keys $* to the host"
}
on_guest() { DISPLAY=$guest_display e2e_key "$@"; }
# Pixels that differ (beyond a 20% fuzz) between two halves: left or right of two shots.
half_diff() {  # half_diff SHOT1 SIDE1 SHOT2 SIDE2
  local g1 g2
  [ "$2" = left ] && g1=+0+0 || g1=+512+0
  [ "$4" = left ] && g2=+0+0 || g2=+512+0
  convert "$E2E_SHOTS/$1.png" -crop "512x640$g1" +repage "$E2E_SCRATCH/a.png"
  convert "$E2E_SHOTS/$3.png" -crop "512x640$g2" +repage "$E2E_SCRATCH/b.png"
  compare -metric AE -fuzz 20% "$E2E_SCRATCH/a.png" "$E2E_SCRATCH/b.png" null: 2>&1 | cut -d' ' -f1 || true
}

sleep 2
shot host_connected "$host_display" "$host_win"
# Connected: the host is on the jama-rate screen; Return, then the game level list (EASY).
on_host Return
sleep 0.5
on_host Return
# The start countdown, on both machines: the guest's keys count once its match takes them.
DISPLAY=$host_display E2E_WINDOW=$host_win e2e_wait_match_keys
e2e_wait_match_keys
shot host_before "$host_display" "$host_win"
on_guest d d space

# The guest's board reaches the host over the network and is drawn there: both windows are shot
# again until the host's right half shows what the guest's left half does (the pair goes on
# falling meanwhile, so the two shots a loaded machine takes far apart may not agree at once).
before="" same=""
host_shows_guest() {
  sleep 0.5
  shot host_after "$host_display" "$host_win"
  shot guest_after "$guest_display" "$guest_win"
  before=$(half_diff host_before right host_after right)
  same=$(half_diff guest_after left host_after right)
  [ "$before" -gt 2000 ] && [ "$same" -lt $((before / 3)) ]
}
e2e_wait_until "$E2E_TIMEOUT" host_shows_guest || true
echo "host's right half: $before pixels changed by the guest's drop; $same differ from the guest's own view"
[ "$before" -gt 2000 ] || e2e_fail "the guest's drop did not show on the host ($before pixels)"
[ "$same" -lt $((before / 3)) ] || e2e_fail "the host shows another board than the guest ($same pixels)"

# The guest leaves: its window is back on the title, the host's says the opponent left.
on_guest Escape
sleep 1.5
shot host_left "$host_display" "$host_win"
on_host Escape
sleep 1
DISPLAY=$guest_display e2e_stop_game || e2e_fail "the guest did not end cleanly"
grep -qx "NetLastHost=127.0.0.1:$port" "$guest_play/config.ini" \
  || e2e_fail "the guest's config.ini does not remember the host"
kill -TERM "$host_pid"
status=0
wait "$host_pid" || status=$?
host_pid=""
[ "$status" -eq 0 ] || e2e_fail "the host ended with status $status"
grep -q '^NetPort=28710$' "$host_play/config.ini" \
  || e2e_fail "the host's config.ini has no NetPort line"
echo "PASS"
