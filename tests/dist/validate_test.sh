#!/usr/bin/env bash
# The desktop files of the installed game pass the validators desktops and software centres use:
# the desktop entry (desktop-file-validate), the AppStream metainfo (appstreamcli, without the
# network) and the man page (man's own warnings), and the icons are PNGs of their stated sizes.
#   validate_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli man identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

desktop=$source/dist/org.velmora.Velmora.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate has remarks: $out"

metainfo=$build/dist/org.velmora.Velmora.metainfo.xml
out=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli: $out"
echo "$out" | grep -E '^[EW]:' && fail "appstreamcli has errors or warnings"

out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$build/dist/velmora.6.gz" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man page warnings: $out"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$build/dist/velmora.6.gz" | grep -q -- "--fullscreen" ||
  fail "the man page does not list --fullscreen"

for size in 16 22 24 32 48 64 128 256 512; do
  icon=$build/icons/${size}x${size}/apps/velmora.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done
grep -q '<svg' "$build/icons/scalable/apps/velmora.svg" || fail "no scalable icon"
echo "validate_test: all passed"
