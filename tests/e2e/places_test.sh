#!/usr/bin/env bash
# The real game's command line and the places of its files: --help, --version and a mistake;
# --windowed for one run without saving it; config.ini and score.dat in the XDG folders (made on
# the first save, for the user only) unless the working folder holds them; the data folder found
# beside the binary when the working folder has none, and one line naming where the game looked
# when there is none at all.
#   places_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

run_game() {  # runs the game to its end with the arguments; status in $status
  status=0
  (cd "$E2E_PLAY" && env HOME="$E2E_HOME" "$E2E_BUILD/velmora" "$@" \
    >"$E2E_PLAY/stdout.txt" 2>"$E2E_PLAY/stderr.txt") || status=$?
}

echo "== --help and --version answer on stdout; a mistake gives the usage on stderr and status 2"
e2e_fresh_play_folder
run_game --help
[ "$status" -eq 0 ] || e2e_fail "--help: exit status $status"
grep -q -- "--fullscreen" "$E2E_PLAY/stdout.txt" || e2e_fail "--help does not list --fullscreen"
run_game --version
[ "$status" -eq 0 ] || e2e_fail "--version: exit status $status"
grep -qx "velmora [0-9][0-9.]*" "$E2E_PLAY/stdout.txt" || e2e_fail "--version printed $(cat "$E2E_PLAY/stdout.txt")"
run_game --windowed --frobnicate
[ "$status" -eq 2 ] || e2e_fail "an unknown option: exit status $status, expected 2"
[ -s "$E2E_PLAY/stdout.txt" ] && e2e_fail "an unknown option printed on stdout"
grep -q -- "--frobnicate" "$E2E_PLAY/stderr.txt" || e2e_fail "the mistake is not named"
grep -q "^Usage: velmora" "$E2E_PLAY/stderr.txt" || e2e_fail "no usage on stderr"
[ -n "$(ls -A "$E2E_HOME")" ] && e2e_fail "files were written for a mistake"

echo "== no data folder anywhere: one line naming where the game looked, status 1"
e2e_fresh_play_folder
rm -rf "$E2E_PLAY/data"
mkdir -p "$E2E_PLAY/bin"
cp "$E2E_BUILD/velmora" "$E2E_PLAY/bin/velmora"
status=0
(cd "$E2E_PLAY" && env HOME="$E2E_HOME" DISPLAY=:0 "$E2E_PLAY/bin/velmora" \
  >"$E2E_PLAY/stdout.txt" 2>"$E2E_PLAY/stderr.txt") || status=$?
[ "$status" -eq 1 ] || e2e_fail "without data: exit status $status, expected 1"
[ "$(wc -l <"$E2E_PLAY/stderr.txt")" -eq 1 ] || e2e_fail "more than one line on stderr"
for place in "$E2E_PLAY/data" "$E2E_PLAY/bin/data" "$E2E_PLAY/share/velmora/data"; do
  grep -qF "$place" "$E2E_PLAY/stderr.txt" || e2e_fail "the line does not name $place"
done

e2e_start_xvfb

echo "== XDG folders given: the files go there; data/ is found beside the binary"
e2e_fresh_play_folder
rm -rf "$E2E_PLAY/data"
printf 'Fullscreen=0\n' >"$E2E_SCRATCH/start.ini"
mkdir -p "$E2E_SCRATCH/xdg/config/velmora"
cp "$E2E_SCRATCH/start.ini" "$E2E_SCRATCH/xdg/config/velmora/config.ini"
e2e_start_game XDG_CONFIG_HOME="$E2E_SCRATCH/xdg/config" XDG_DATA_HOME="$E2E_SCRATCH/xdg/data"
e2e_wait_window
[ "$(e2e_window_size)" = "1024x768" ] || e2e_fail "the XDG config.ini was not read"
sleep 2
e2e_screenshot data_beside_binary
colours=$(identify -format '%k' "$E2E_SHOTS/data_beside_binary.png")
[ "$colours" -gt 200 ] || e2e_fail "the title has only $colours colours: no data loaded"
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(stat -c %s "$E2E_SCRATCH/xdg/data/velmora/score.dat")" -eq 12900 ] ||
  e2e_fail "score.dat not written in XDG_DATA_HOME"
[ "$(stat -c %a "$E2E_SCRATCH/xdg/data/velmora")" = 700 ] || e2e_fail "the folder is not 0700"
[ "$(head -1 "$E2E_SCRATCH/xdg/config/velmora/config.ini")" = "Fullscreen=0" ] ||
  e2e_fail "config.ini not written back in XDG_CONFIG_HOME"
[ -n "$(ls -A "$E2E_HOME")$(ls "$E2E_PLAY" | grep -v -e std)" ] &&
  e2e_fail "files were written outside the XDG folders"

echo "== the working folder's files win; --windowed is for this run only"
e2e_fresh_play_folder
printf 'Fullscreen=1\nWindowWidth=800\nWindowHeight=600\n' >"$E2E_PLAY/config.ini"
head -c 100 /dev/zero >"$E2E_PLAY/score.dat"
e2e_start_game XDG_CONFIG_HOME="$E2E_SCRATCH/xdg2/config" XDG_DATA_HOME="$E2E_SCRATCH/xdg2/data" \
  -- --windowed
e2e_wait_window
[ "$(e2e_window_size)" = "800x600" ] || e2e_fail "--windowed gave $(e2e_window_size)"
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(head -1 "$E2E_PLAY/config.ini")" = "Fullscreen=1" ] || e2e_fail "--windowed was saved"
[ "$(sed -n 4p "$E2E_PLAY/config.ini")" = "UseJoystick=0" ] || e2e_fail "config.ini not rewritten"
[ "$(stat -c %s "$E2E_PLAY/score.dat")" -eq 12900 ] || e2e_fail "score.dat not rewritten here"
[ -e "$E2E_SCRATCH/xdg2" ] && e2e_fail "the XDG folders were made although the files are here"

echo "places_test: all passed"
