#!/usr/bin/env bash
# The release check on a fresh Debian 12, by hand (it needs root, the network and about ten
# minutes, so the test suite runs tests/e2e/install_test.sh instead, which installs into a
# scratch prefix with `cmake --install` and plays the installed game the same way).
#
#   sudo dist/fresh_debian_check.sh ROOT [MIRROR]
#
# Makes two minimal Debian 12 roots with debootstrap under ROOT (MIRROR, default
# http://deb.debian.org/debian; give the one your apt sources name), clones this repository into
# the first and builds the package there with `./velmora.sh package` (which installs what it
# needs), installs that package with apt into the second, untouched one, and there starts the
# game from its desktop entry's Exec line under Xvfb with HOME at an empty folder: a
# single-mode match with a few moves, quit; config.ini must then be in ~/.config/velmora/ and
# score.dat in ~/.local/share/velmora/, and a second start must read the settings back. It
# prints what it finds; the mounts it makes are undone at the end.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || { echo "run it as root" >&2; exit 2; }
[ $# -ge 1 ] || { sed -n 5p "$0" >&2; exit 2; }
top=$(cd "$(dirname "$0")/.." && pwd)
root=$1
mirror=${2:-http://deb.debian.org/debian}
build=$root/build-root
run=$root/run-root
command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap

mounted=()
mount_system() {
  mount -t proc proc "$1/proc" && mounted+=("$1/proc")
  mount --rbind /dev "$1/dev" && mount --make-rslave "$1/dev" && mounted+=("$1/dev")
  mount -t sysfs sys "$1/sys" && mounted+=("$1/sys")
  cp /etc/resolv.conf "$1/etc/resolv.conf"
}
undo_mounts() {
  for m in "${mounted[@]}"; do umount -R "$m" 2>/dev/null || umount -l "$m"; done
}
trap undo_mounts EXIT
in_root() { chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "${@:2}"; }

echo "== two fresh Debian 12 roots"
mkdir -p "$root"
debootstrap --variant=minbase bookworm "$build" "$mirror" >"$root/debootstrap.log"
cp -ax "$build" "$run"
mount_system "$build"
mount_system "$run"

echo "== the package, built in the first root with the README's command"
git clone -q "$top" "$build/root/velmora"
in_root "$build" bash -c 'cd /root/velmora && ./velmora.sh package' >"$root/package.log" 2>&1
deb=$(cd "$build/root/velmora/build-package" && ls velmora_*.deb)
echo "   $deb"
cp "$build/root/velmora/build-package/$deb" "$run/root/"

echo "== installed with apt in the second, untouched root"
in_root "$run" apt-get update -qq
in_root "$run" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/root/$deb" \
  >"$root/install.log"
in_root "$run" bash -c '! ldd /usr/bin/velmora | grep "not found"'
# The tools that drive the game, put in after it so they cannot stand in for its dependencies.
in_root "$run" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  xvfb xdotool x11-utils >>"$root/install.log"

echo "== started from its desktop entry with an empty home, a match played, quit"
cat >"$run/root/play.sh" <<'PLAY'
set -eu
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.velmora.Velmora.desktop)
home=/root/empty-home
mkdir -p "$home"
Xvfb :7 -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 2
export DISPLAY=:7
start() {
  (cd "$home" && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY=:7 $exec_line \
    2>>/root/game-stderr.txt) &
  game=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
  sleep 3
  xdotool windowfocus --sync "$win"
}
start
xdotool key --window "$win" Return; sleep 0.5; xdotool key --window "$win" Return; sleep 3
xdotool key --window "$win" d space; sleep 1; xdotool key --window "$win" Escape; sleep 1
# A score that ranks in asks for a name first.
xdotool key --window "$win" v Return; sleep 1; xdotool key --window "$win" Escape; sleep 0.3
xdotool key --window "$win" Escape
wait "$game"
echo "   first run ended with status $?"
ls -l "$home/.config/velmora/config.ini" "$home/.local/share/velmora/score.dat"
sed -i 's/^Fullscreen=1$/Fullscreen=0/' "$home/.config/velmora/config.ini"
start
echo "   second run's window: $(xdotool getwindowgeometry "$win" | tail -1)"
xdotool key --window "$win" Escape
wait "$game"
echo "   second run ended with status $?; config.ini begins $(head -1 "$home/.config/velmora/config.ini")"
PLAY
in_root "$run" bash /root/play.sh
echo "== done: the logs are in $root"
