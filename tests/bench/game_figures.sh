#!/usr/bin/env bash
# The game's figures as a player's machine sees them: the real binary on a private Xvfb with
# Mesa's software OpenGL (llvmpipe, LP_NUM_THREADS=2 unless set), windowed 1024 x 768.
# Run by hand (not by CI):
#   tests/bench/game_figures.sh BUILD_DIR [RUNS]
# Prints, as the median of RUNS runs (3 unless given): exec to the first frame with a warm and
# with a cold shader cache, peak RSS on the title and in a match, CPU (% of one core, all
# threads) on the idle title, in a single match and in a versus match, and the frames per second
# of each. Frames are counted by the window's swaps (velmora_swap_log.so from the build).
set -uo pipefail
build=$(cd "${1:?usage: game_figures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
for tool in Xvfb xdotool xdpyinfo python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
[ -f "$build/velmora_swap_log.so" ] || { echo "no velmora_swap_log.so in $build" >&2; exit 1; }

scratch=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$xvfb" ] && kill -TERM "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

for ((n = 400 + RANDOM % 200; ; n++)); do
  xdpyinfo -display ":$n" >/dev/null 2>&1 && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do xdpyinfo -display ":$n" >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo -display ":$n" >/dev/null 2>&1 && break
done
export DISPLAY=":$n"
warm_cache=$scratch/shader-cache-warm
mkdir -p "$warm_cache"

# Starts the game windowed in a fresh folder with the given shader cache; its exec time
# (CLOCK_MONOTONIC, us) goes to $scratch/exec.txt, its swaps to $scratch/swaps.txt.
start_game() {
  rm -rf "$scratch/play" && mkdir -p "$scratch/play" && cp -r "$build/data" "$scratch/play/data"
  printf 'Fullscreen=0\n' >"$scratch/play/config.ini"
  : >"$scratch/swaps.txt"
  (cd "$scratch/play" && exec env SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DIR="$1" \
    LD_PRELOAD="$build/velmora_swap_log.so" VELMORA_SWAP_LOG="$scratch/swaps.txt" \
    python3 -c 'import os, sys, time
open(sys.argv[1], "w").write(str(time.monotonic_ns() // 1000))
os.execv(sys.argv[2], [sys.argv[2]])' "$scratch/exec.txt" "$build/velmora" >/dev/null 2>&1) &
  game=$!
  for _ in $(seq 200); do [ -s "$scratch/swaps.txt" ] && break; sleep 0.05; done
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Velmora$' | head -1)
}

stop_game() {
  kill -TERM "$game" 2>/dev/null
  wait "$game" 2>/dev/null
  game=""
}

first_frame_ms() {
  echo $((($(head -1 "$scratch/swaps.txt") - $(cat "$scratch/exec.txt")) / 1000))
}

ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }

# CPU % of one core and frames per second over the next few seconds.
measure() {
  local seconds=4 hz before after swaps
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  swaps=$(wc -l <"$scratch/swaps.txt")
  sleep "$seconds"
  after=$(ticks)
  echo "$(((after - before) * 100 / hz / seconds)) $((($(wc -l <"$scratch/swaps.txt") - swaps) / seconds))"
}

peak_mib() { awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$game/status"; }

keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  for key in "$@"; do xdotool key --window "$window" "$key"; sleep 0.3; done
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

declare -A figures
add() { figures[$1]+="$2"$'\n'; }

for ((run = 1; run <= runs; run++)); do
  # Cold: an empty shader cache. Warm: the cache the cold start filled.
  rm -rf "$warm_cache" && mkdir -p "$warm_cache"
  start_game "$warm_cache"
  add first_cold "$(first_frame_ms)"
  stop_game
  start_game "$warm_cache"
  add first_warm "$(first_frame_ms)"
  sleep 2
  read -r cpu fps < <(measure)
  add title_cpu "$cpu"; add title_fps "$fps"; add title_rss "$(peak_mib)"
  keys Return Return
  sleep 2.5
  read -r cpu fps < <(measure)
  add single_cpu "$cpu"; add single_fps "$fps"; add single_rss "$(peak_mib)"
  stop_game
  start_game "$warm_cache"
  sleep 1
  keys Down Return Return Return Return
  sleep 2.5
  read -r cpu fps < <(measure)
  add versus_cpu "$cpu"; add versus_fps "$fps"; add versus_rss "$(peak_mib)"
  stop_game
done

m() { printf '%s' "${figures[$1]}" | median; }
echo "Velmora, median of $runs runs, LP_NUM_THREADS=$LP_NUM_THREADS, windowed 1024 x 768 on Xvfb"
echo "exec to first frame: warm $(m first_warm) ms, cold $(m first_cold) ms"
echo "peak RSS: title $(m title_rss) MiB, single match $(m single_rss) MiB, versus match $(m versus_rss) MiB"
echo "idle title:   CPU $(m title_cpu) % of one core, $(m title_fps) frames/s"
echo "single match: CPU $(m single_cpu) %, $(m single_fps) frames/s"
echo "versus match: CPU $(m versus_cpu) %, $(m versus_fps) frames/s"
