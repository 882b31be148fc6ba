#!/usr/bin/env bash
# The installed game, started as a desktop starts it: `cmake --install` into a fresh prefix, the
# Exec line of the installed desktop entry run from an empty folder with HOME at an empty folder;
# a single-mode match played and the game quit; config.ini and score.dat then in the XDG places,
# and a second run reads the settings back.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
e2e_init "$1" "$2"

prefix=$E2E_SCRATCH/prefix
cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_SCRATCH/install.log" 2>&1 ||
  e2e_fail "cmake --install failed: $(tail -3 "$E2E_SCRATCH/install.log")"
desktop=$prefix/share/applications/org.velmora.Velmora.desktop
[ -f "$desktop" ] || e2e_fail "no desktop entry installed"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ "$exec_line" = velmora ] || e2e_fail "unexpected Exec line '$exec_line'"
for file in bin/velmora share/velmora/data/red.x share/velmora/data/menubgm.mid \
  share/icons/hicolor/48x48/apps/velmora.png share/icons/hicolor/scalable/apps/velmora.svg \
  share/metainfo/org.velmora.Velmora.metainfo.xml share/man/man6/velmora.6.gz \
  share/doc/velmora/copyright; do
  [ -s "$prefix/$file" ] || e2e_fail "$file was not installed"
done
# The soundfont cut out of FluidR3 GM, where the build made one, with its MIT licence.
if [ -f "$E2E_BUILD/data/music.sf2" ]; then
  cmp -s "$E2E_BUILD/data/music.sf2" "$prefix/share/velmora/data/music.sf2" ||
    e2e_fail "data/music.sf2 was not installed"
  grep -A5 '^Files: .*share/velmora/data/music.sf2$' "$prefix/share/doc/velmora/copyright" |
    grep -q '^License: Expat$' || e2e_fail "the copyright file does not give music.sf2's licence"
fi

e2e_start_xvfb
empty=$E2E_SCRATCH/empty
home=$E2E_SCRATCH/home
mkdir -p "$empty" "$home"

# Runs the Exec line as a desktop would: by PATH, from a folder that holds nothing of the game.
start_installed() {
  E2E_PLAY=$empty
  (cd "$empty" && exec env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" DISPLAY="$DISPLAY" \
    SDL_AUDIODRIVER=dummy $exec_line >"$E2E_SCRATCH/stdout.txt" 2>"$empty/stderr.txt") &
  E2E_GAME_PID=$!
  e2e_wait_window
  sleep 2
}

echo "== first run: full screen, a match, quit"
start_installed
[ "$(e2e_window_size)" = 1280x1024 ] || e2e_fail "the first run is not full screen"
e2e_screenshot installed_title
[ "$(identify -format '%k' "$E2E_SHOTS/installed_title.png")" -gt 200 ] ||
  e2e_fail "the installed game shows no title picture"
e2e_key Return
sleep 0.5
e2e_key Return
sleep 3
e2e_key d space
sleep 1
e2e_screenshot installed_match
e2e_key Escape
sleep 1
e2e_key Escape
e2e_wait_exit || e2e_fail "exit status $? after quitting"
config=$home/.config/velmora/config.ini
score=$home/.local/share/velmora/score.dat
[ "$(head -1 "$config")" = Fullscreen=1 ] || e2e_fail "config.ini not in ~/.config/velmora"
[ "$(stat -c %s "$score")" -eq 12900 ] || e2e_fail "score.dat not in ~/.local/share/velmora"
[ "$(ls -A "$empty" | grep -v stderr.txt)" = "" ] || e2e_fail "files written in the working folder"
for folder in "$home/.config/velmora" "$home/.local/share/velmora"; do
  [ "$(stat -c %a "$folder")" = 700 ] || e2e_fail "$folder was not made for the user only"
done

echo "== second run: the saved settings are read back"
sed -i 's/^Fullscreen=1$/Fullscreen=0/' "$config"
start_installed
[ "$(e2e_window_size)" = 1024x768 ] || e2e_fail "the second run did not read config.ini"
e2e_stop_game TERM || e2e_fail "exit status $? after SIGTERM"
[ "$(head -1 "$config")" = Fullscreen=0 ] || e2e_fail "the setting was not kept"
echo "install_test: all passed"
