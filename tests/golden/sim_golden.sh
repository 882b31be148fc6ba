#!/usr/bin/env bash
# Golden simulated matches: plays velmora-sim with the given arguments and compares its lines with
# the stored ones, so that a change to the rules or the computer player that alters any match
# fails loudly. Every match runs on the simulated clock, so the lines are the same on every
# machine and every run.
#   sim_golden.sh BUILD_DIR NAME [velmora-sim arguments...]
# compares with tests/golden/NAME.txt; with VELMORA_GOLDEN_REFRESH=1 it rewrites that file
# instead (do that only for a change to the rules that is meant to alter matches).
set -euo pipefail
build=$1 name=$2
shift 2
golden="$(dirname "$0")/$name.txt"
actual=$("$build/velmora-sim" "$@" 2>/dev/null)
if [ "${VELMORA_GOLDEN_REFRESH:-0}" = 1 ]; then
  printf '%s\n' "$actual" >"$golden"
  echo "rewrote $golden"
  exit 0
fi
if ! diff -u "$golden" <(printf '%s\n' "$actual"); then
  echo "velmora-sim $* no longer plays the stored matches (see the diff above)"
  exit 1
fi
echo "$(wc -l <"$golden") matches as stored"
