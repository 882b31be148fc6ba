#!/usr/bin/env bash
# The real game's sound through SDL's disk audio driver: the title plays the calm menu tune as
# soon as the window is up, and a match switches to the bright, driving play tune; the music
# level of config.ini makes it quieter.
#   sound_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"
command -v sox >/dev/null || e2e_fail "sox is not installed"
e2e_start_xvfb

RATE=44100
FRAME_BYTES=4  # 16-bit stereo

# Frames written to the raw output so far.
frames_written() { echo $(($(stat -c %s "$RAW" 2>/dev/null || echo 0) / FRAME_BYTES)); }

# Waits until the output holds at least $1 frames.
wait_frames() {
  local waited
  for ((waited = 0; waited < E2E_TIMEOUT * 10; waited++)); do
    [ "$(frames_written)" -ge "$1" ] && return 0
    sleep 0.1
  done
  e2e_fail "the audio output stopped growing at $(frames_written) frames"
}

# RMS of the output from frame $1 for $2 frames, after the sox effect in $3... (if any).
rms() {
  local from=$1 count=$2
  shift 2
  sox -t raw -r $RATE -e signed -b 16 -c 2 "$RAW" -n trim "${from}s" "${count}s" "$@" stat 2>&1 |
    awk '/RMS +amplitude/ { print $3 }'
}

# Is $1 greater than $2 times $3?
above() { awk -v a="$1" -v f="$2" -v b="$3" 'BEGIN { exit !(a > f * b) }'; }

e2e_fresh_play_folder
printf 'Fullscreen=0\n' >"$E2E_PLAY/config.ini"
RAW=$E2E_PLAY/audio.raw
e2e_start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"
e2e_wait_window

echo "== the title plays the menu tune"
shown=$(frames_written)
wait_frames $((shown + 3 * RATE))
title=$(rms $((shown + RATE / 2)) $((2 * RATE)))
title_bright=$(rms $((shown + RATE / 2)) $((2 * RATE)) highpass 3000)
echo "title: RMS $title, above 3 kHz $title_bright"
above "$title" 1 0.02 || e2e_fail "the title is silent (RMS $title)"

echo "== a match plays the play tune"
e2e_key Return  # SINGLE MODE
sleep 0.3
e2e_key Return  # EASY: the match starts
started=$(frames_written)
wait_frames $((started + 4 * RATE))
match=$(rms $((started + RATE / 2)) $((3 * RATE)))
match_bright=$(rms $((started + RATE / 2)) $((3 * RATE)) highpass 3000)
echo "match: RMS $match, above 3 kHz $match_bright"
above "$match" 1 0.02 || e2e_fail "the match is silent (RMS $match)"
above "$match_bright" 2.5 "$title_bright" ||
  e2e_fail "the match does not sound like the play tune ($match_bright vs $title_bright)"

e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
grep -E '^velmora: .*(soundfont|audio device|cannot read|not a playable|neither a MIDI)' \
  "$E2E_PLAY/stderr.txt" && e2e_fail "a sound of the game did not start"
[ "$(tail -5 "$E2E_PLAY/config.ini" | head -2 | tr '\n' ' ')" = "MusicVolume=8 EffectsVolume=8 " ] ||
  e2e_fail "the default sound levels were not written after the other lines"

echo "== at music level 2 the title tune is far quieter than at the default 8"
saved=$E2E_PLAY/config.ini
e2e_fresh_play_folder
sed 's/^MusicVolume=8$/MusicVolume=2/' "$saved" >"$E2E_PLAY/config.ini"
RAW=$E2E_PLAY/audio.raw
e2e_start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$RAW"
e2e_wait_window
shown=$(frames_written)
wait_frames $((shown + 3 * RATE))
quiet=$(rms $((shown + RATE / 2)) $((2 * RATE)))
echo "title at level 2: RMS $quiet (at 8: $title)"
above "$quiet" 1 0.0005 || e2e_fail "the title is silent at level 2 (RMS $quiet)"
awk -v q="$quiet" -v t="$title" 'BEGIN { exit !(q < 0.3 * t) }' ||
  e2e_fail "the music at level 2 (RMS $quiet) is not far quieter than at 8 (RMS $title)"
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(grep ^MusicVolume= "$E2E_PLAY/config.ini")" = MusicVolume=2 ] || e2e_fail "the level was not kept"
echo "sound_test: all passed"
