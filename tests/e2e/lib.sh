#!/usr/bin/env bash
# Harness for end-to-end tests of the real game binary on a private X server.
#
# A test script sources this file and calls:
#   e2e_init BUILD_DIR SOURCE_DIR   checks the tools, makes a scratch folder, arms the clean-up
#   e2e_start_xvfb                  starts Xvfb on a free display (1280x1024x24) and exports DISPLAY
#   e2e_fresh_play_folder           a new, empty working folder for the game, with data/ from the
#                                   build; its path is in $E2E_PLAY; and a new, empty home folder
#                                   in $E2E_HOME, where the game's own files go unless the working
#                                   folder holds them ($E2E_HOME_CONFIG, $E2E_HOME_SCORE)
#   e2e_start_game [VAR=value ...] [-- ARG ...]
#                                   starts the game in $E2E_PLAY with HOME at $E2E_HOME, no XDG_*
#                                   folders set and the ARGs (stderr in $E2E_PLAY/stderr.txt)
#   e2e_start_windowed_game [VAR=value ...]  the game windowed in a fresh play folder, up to its
#                                   title screen; its window id is in $E2E_WINDOW
#   e2e_wait_window                 waits for the "Velmora" window; its id is in $E2E_WINDOW
#   e2e_key KEY...                  focuses the window and sends the keys (xdotool key names)
#   e2e_wait_until SECONDS CMD...   runs CMD until it succeeds, for up to SECONDS; its status
#   e2e_wait_match_keys             waits until the match just started is on the window and takes
#                                   keys (two seconds after its start)
#   e2e_screenshot NAME             writes $E2E_SHOTS/NAME.png of the whole screen
#   e2e_stop_game [SIGNAL]          sends SIGTERM (or SIGNAL), waits; the exit status is returned
#   e2e_wait_exit                   waits for the game to end by itself; the exit status is returned
#   e2e_fail MESSAGE                prints the message and the game's stderr, and exits 1
# Screenshots go to $E2E_SHOTS: the caller may set it, else a folder in the scratch folder.
# Everything started here is stopped on exit, and the scratch folder is removed.

E2E_TIMEOUT=${E2E_TIMEOUT:-30}

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_GAME_PID:-}" ] && ! kill -0 "$E2E_GAME_PID" 2>/dev/null; then
    local status=0
    wait "$E2E_GAME_PID" 2>/dev/null || status=$?
    echo "the game is no longer running (exit status $status)" >&2
    E2E_GAME_PID=""
  fi
  if [ -n "${E2E_PLAY:-}" ] && [ -f "$E2E_PLAY/stderr.txt" ]; then
    echo "--- game's stderr:" >&2
    tail -20 "$E2E_PLAY/stderr.txt" >&2
  fi
  exit 1
}

e2e_init() {
  E2E_BUILD=$(cd "$1" && pwd)
  E2E_SOURCE=$(cd "$2" && pwd)
  local tool
  for tool in Xvfb xdotool import xdpyinfo; do
    command -v "$tool" >/dev/null || e2e_fail "$tool is not installed"
  done
  [ -x "$E2E_BUILD/velmora" ] || e2e_fail "no game binary in $E2E_BUILD"
  [ -d "$E2E_BUILD/data" ] || e2e_fail "no data/ in $E2E_BUILD (build the data target)"
  E2E_SCRATCH=$(mktemp -d "$E2E_BUILD/e2e.XXXXXX")
  E2E_SHOTS=${E2E_SHOTS:-$E2E_SCRATCH/shots}
  mkdir -p "$E2E_SHOTS"
  E2E_GAME_PID=""
  E2E_XVFB_PID=""
  trap e2e_cleanup EXIT
}

# Runs on exit under the script's set -e: the wait for a killed process fails, and that must not
# end the clean-up before the server is stopped and the scratch folder removed.
e2e_cleanup() {
  if [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then
    kill -KILL "$E2E_GAME_PID" 2>/dev/null || true
    wait "$E2E_GAME_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_XVFB_PID" ]; then
    kill -TERM "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  [ -n "${E2E_SCRATCH:-}" ] && rm -rf "$E2E_SCRATCH"
  return 0
}

# Xvfb must be started with -noreset: without it the server resets whenever its last client
# (each xdotool call) disconnects.
e2e_start_xvfb() {
  local n tries
  for ((n = 90 + RANDOM % 300, tries = 0; tries < 40; n++, tries++)); do
    xdpyinfo -display ":$n" >/dev/null 2>&1 && continue  # taken
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$E2E_SCRATCH/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local waited
    for ((waited = 0; waited < 100; waited++)); do
      if ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then break; fi
      if xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        unset WAYLAND_DISPLAY
        return 0
      fi
      sleep 0.1
    done
    kill -TERM "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
  done
  e2e_fail "could not start Xvfb on a free display"
}

e2e_fresh_play_folder() {
  E2E_PLAY=$(mktemp -d "$E2E_SCRATCH/play.XXXXXX")
  cp -r "$E2E_BUILD/data" "$E2E_PLAY/data"
  E2E_HOME=$(mktemp -d "$E2E_SCRATCH/home.XXXXXX")
  E2E_HOME_CONFIG=$E2E_HOME/.config/velmora/config.ini
  E2E_HOME_SCORE=$E2E_HOME/.local/share/velmora/score.dat
}

e2e_start_game() {
  local vars=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  (cd "$E2E_PLAY" && exec env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$E2E_HOME" \
    SDL_AUDIODRIVER=dummy "${vars[@]}" "$E2E_BUILD/velmora" "$@" \
    >"$E2E_PLAY/stdout.txt" 2>"$E2E_PLAY/stderr.txt") &
  E2E_GAME_PID=$!
}

# A start that dies before its window shows is reported and tried again, twice at most.
e2e_start_windowed_game() {
  local try
  for try in 1 2 3; do
    e2e_fresh_play_folder
    printf 'Fullscreen=0\n' >"$E2E_PLAY/config.ini"
    e2e_start_game "$@"
    E2E_WINDOW=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^Velmora$' \
      2>/dev/null | head -1)
    sleep 3
    if [ -n "$E2E_WINDOW" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; then return 0; fi
    local status=0
    kill -KILL "$E2E_GAME_PID" 2>/dev/null
    wait "$E2E_GAME_PID" 2>/dev/null || status=$?
    E2E_GAME_PID=""
    echo "WARNING: start $try of the game ended before its title (status $status):" >&2
    tail -3 "$E2E_PLAY/stderr.txt" >&2
  done
  e2e_fail "the game did not start"
}

e2e_wait_window() {
  E2E_WINDOW=$(timeout "$E2E_TIMEOUT" xdotool search --sync --onlyvisible --name '^Velmora$' \
    2>/dev/null | head -1)
  [ -n "$E2E_WINDOW" ] || e2e_fail "no Velmora window within ${E2E_TIMEOUT}s"
}

# The window's size as "WIDTHxHEIGHT".
e2e_window_size() {
  xdotool getwindowgeometry --shell "$E2E_WINDOW" | awk -F= '
    $1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { print w "x" h }'
}

# A window that has gone makes "windowfocus --sync" wait for ever: every X call has a time limit.
e2e_key() {
  kill -0 "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game ended before the keys $*"
  timeout 10 xdotool windowfocus --sync "$E2E_WINDOW" || e2e_fail "cannot focus the window"
  timeout 10 xdotool key --window "$E2E_WINDOW" "$@" || e2e_fail "cannot send keys $*"
}

# A loaded machine shows a screen late, or starts a match late: what a test looks for is waited for
# a bounded time, never guessed with a fixed sleep.
e2e_wait_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# True when the window shows a match: the NEXT label at the top right of the 1024 x 768 layout,
# which single play and versus both have, scaled to the 4:3 picture inside the window.
e2e_match_shown() {
  local size w h pw
  size=$(e2e_window_size)
  w=${size%x*} h=${size#*x}
  pw=$((w * 3 <= h * 4 ? w : h * 4 / 3))
  local box="$((100 * pw / 1024))x$((40 * pw / 1024))+$(((w - pw) / 2 + 880 * pw / 1024))+$(((h - pw * 3 / 4) / 2 + 35 * pw / 1024))"
  timeout 20 import -window "$E2E_WINDOW" -crop "$box" +repage "$E2E_SCRATCH/match.png" 2>/dev/null &&
    [ "$(convert "$E2E_SCRATCH/match.png" -fx 'r>0.95&&g>0.95&&b>0.95' -format '%[fx:int(100*mean)]' info:)" -ge 5 ]
}

# A match takes no keys for two seconds from its start, which is when the game handled the key
# that started it: the match is waited for on the window, then those two seconds.
e2e_wait_match_keys() {
  e2e_wait_until "$E2E_TIMEOUT" e2e_match_shown || e2e_fail "no match on the window within ${E2E_TIMEOUT}s"
  sleep 2.2
}

e2e_screenshot() {
  timeout 20 import -window root "$E2E_SHOTS/$1.png" || e2e_fail "cannot take screenshot $1"
}

e2e_wait_exit() {
  local waited
  for ((waited = 0; waited < E2E_TIMEOUT * 10; waited++)); do
    kill -0 "$E2E_GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$E2E_GAME_PID" 2>/dev/null && e2e_fail "the game did not end within ${E2E_TIMEOUT}s"
  local status=0
  wait "$E2E_GAME_PID" || status=$?
  E2E_GAME_PID=""
  return "$status"
}

e2e_stop_game() {
  kill "-${1:-TERM}" "$E2E_GAME_PID" 2>/dev/null || e2e_fail "the game is not running"
  e2e_wait_exit
}
