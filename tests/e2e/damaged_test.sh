#!/usr/bin/env bash
# The real game against what a damaged install, an odd file or a lost display does to it: the
# X server ending under a match, window sizes no window can have, no usable OpenGL driver, no
# font at all, and data files, config.ini or score.dat that are folders or named pipes.
#   damaged_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
e2e_start_xvfb

# A fresh table: 50 records of "0", a line feed and 256 zero bytes.
is_fresh_score_file() {
  [ -f "$1" ] && [ "$(stat -c %s "$1")" -eq 12900 ]
}

# Lines on the game's stderr that match the pattern.
stderr_lines() { grep -c -- "$1" "$E2E_PLAY/stderr.txt"; }

echo "== the X server ends during the attract demo: both files are saved, one line, exit 1"
e2e_fresh_play_folder
printf 'Fullscreen=0\nWindowWidth=800\nWindowHeight=600\n' >"$E2E_PLAY/config.ini"
e2e_start_game
e2e_wait_window
sleep 12  # ten idle seconds start the demo
kill -TERM "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
status=0
e2e_wait_exit || status=$?
[ "$status" -eq 1 ] || e2e_fail "exit status $status after the display went, expected 1"
is_fresh_score_file "$E2E_HOME_SCORE" || e2e_fail "score.dat was not saved"
[ "$(sed -n 2p "$E2E_PLAY/config.ini")" = "WindowWidth=800" ] || e2e_fail "config.ini not saved"
[ "$(grep -c = "$E2E_PLAY/config.ini")" -ge 39 ] || e2e_fail "config.ini is not whole"
[ "$(stderr_lines '^velmora: the display has gone')" -eq 1 ] || e2e_fail "no line naming the cause"
grep -q XIO "$E2E_PLAY/stderr.txt" && e2e_fail "Xlib's own message is printed"
e2e_start_xvfb

echo "== window sizes no window can have start fitted to the desktop and are written back"
while read -r asked expected; do
  e2e_fresh_play_folder
  printf 'Fullscreen=0\nWindowWidth=%s\nWindowHeight=%s\n' ${asked/x/ } >"$E2E_PLAY/config.ini"
  e2e_start_game
  e2e_wait_window
  size=$(e2e_window_size)
  [ "$size" = "$expected" ] || e2e_fail "asked for $asked, the window is $size, expected $expected"
  e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
  written="$(sed -n 2p "$E2E_PLAY/config.ini" | cut -d= -f2)x$(sed -n 3p "$E2E_PLAY/config.ini" | cut -d= -f2)"
  [ "$written" = "$expected" ] || e2e_fail "asked for $asked, $written was written back"
done <<'SIZES'
1x1 1024x768
20000x15000 1280x960
2147483647x2147483647 1280x960
SIZES

echo "== folders and named pipes in the place of files count as missing; one line per file"
e2e_fresh_play_folder
mkfifo "$E2E_PLAY/config.ini" "$E2E_PLAY/score.dat"
for name in bubble.dds titlebg.png stage.png jama.x; do
  rm "$E2E_PLAY/data/$name" && mkdir "$E2E_PLAY/data/$name"
done
for name in bg.jpg cursor.wav playbgm.mid; do
  rm "$E2E_PLAY/data/$name" && mkfifo "$E2E_PLAY/data/$name"
done
rm "$E2E_PLAY/data/shadow.png"  # named by the game and by every block's materials
e2e_start_game
e2e_wait_window
sleep 1
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
for name in config.ini score.dat bubble.dds titlebg.png stage.png jama.x bg.jpg cursor.wav \
  playbgm.mid shadow.png; do
  [ "$(stderr_lines "$name")" -eq 1 ] || e2e_fail "$(stderr_lines "$name") lines name $name"
done
is_fresh_score_file "$E2E_PLAY/score.dat" || e2e_fail "score.dat was not written in the pipe's place"
[ "$(grep -c = "$E2E_PLAY/config.ini")" -ge 39 ] || e2e_fail "config.ini was not written"

# The game must refuse to start: status 1, its own line matching the pattern, no file written.
check_start_fails() {
  local what=$1 pattern=$2 status=0
  shift 2
  e2e_fresh_play_folder
  (cd "$E2E_PLAY" && exec env SDL_AUDIODRIVER=dummy "$@" timeout 20 "$E2E_BUILD/velmora" \
    >"$E2E_PLAY/stdout.txt" 2>"$E2E_PLAY/stderr.txt") || status=$?
  [ "$status" -eq 1 ] || e2e_fail "exit status $status $what, expected 1"
  [ "$(stderr_lines "$pattern")" -eq 1 ] || e2e_fail "no line \"$pattern\" $what"
  grep -q "X Error" "$E2E_PLAY/stderr.txt" && e2e_fail "Xlib's error handler ended the game $what"
  [ -e "$E2E_PLAY/config.ini" ] || [ -e "$E2E_PLAY/score.dat" ] && e2e_fail "files written $what"
  return 0
}

echo "== no usable OpenGL driver: the game's own line, exit 1"
check_start_fails "without a GL driver" '^velmora: cannot create an OpenGL 3.3 context' \
  LIBGL_DRIVERS_PATH=/nonexistent

echo "== no font at all: said once, exit 1"
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig/>\n' \
  >"$E2E_SCRATCH/no-fonts.conf"
check_start_fails "without fonts" '^velmora: no font can be loaded' \
  FONTCONFIG_FILE="$E2E_SCRATCH/no-fonts.conf"
[ "$(stderr_lines 'font')" -le 2 ] || e2e_fail "the missing font is reported more than once"

echo "damaged_test: all passed"
