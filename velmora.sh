#!/usr/bin/env bash
# Sets Velmora up on a Debian 12 machine and plays or tests it.
#   ./velmora.sh play   install what is missing, build, generate data/, start the game
#   ./velmora.sh test   install what is missing, build, run every test suite
#   ./velmora.sh package  install what is missing, build the Debian package velmora_*.deb
# The game runs from ./run/, where config.ini, score.dat and data/ live (an installed game keeps
# its files in the XDG folders instead; a working folder that holds them keeps them there).
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)
jobs=$(nproc)

build_packages=(g++ cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libx11-dev libfluidsynth-dev
  fluid-soundfont-gm timgm6mb-soundfont libassimp-dev libepoxy-dev libglm-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core libzstd-dev
  libgl1-mesa-dri libegl-mesa0 libgtest-dev libgmock-dev libbenchmark-dev libenet-dev)
test_packages=(clang libclang-rt-14-dev xvfb xauth xdotool imagemagick sox x11-utils
  desktop-file-utils appstream man-db)
package_packages=(dpkg-dev file)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_build() {  # dir, extra cmake args...; $targets (if set) limits what is built
  local dir=$1; shift
  cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${targets:+--target $targets}
}

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/velmora-ccache}
export CCACHE_BASEDIR=$top
export CCACHE_NOHASHDIR=1

case "${1:-}" in
  play)
    install_missing "${build_packages[@]}"
    configure_build build -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
    mkdir -p run
    rm -rf run/data && cp -r build/data run/data
    # Files already in the working folder are the game's: run/ keeps config.ini and score.dat.
    for file in config.ini score.dat; do [ -e "run/$file" ] || : >"run/$file"; done
    cd run && exec ../build/velmora
    ;;
  test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    echo "== build"
    # Said outright: a build folder that `play` configured keeps its tests switched off otherwise.
    configure_build build -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
    echo "== tests"
    ctest --test-dir build --output-on-failure -j "$jobs" --no-tests=error
    echo "== ASan + UBSan"
    configure_build build-asan -DVELMORA_SANITIZE=address -DVELMORA_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE "e2e|golden"
    echo "== TSan"
    configure_build build-tsan -DVELMORA_SANITIZE=thread -DVELMORA_BENCH=OFF
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
      ctest --test-dir build-tsan --output-on-failure -j "$jobs" -LE "e2e|golden"
    if compgen -G "tests/fuzz/*_fuzz.cpp" >/dev/null; then
      echo "== fuzz"
      targets=$(cd tests/fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//' | tr '\n' ' ') \
      CC=clang CXX=clang++ configure_build build-fuzz -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF \
        -DVELMORA_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
      for f in build-fuzz/fuzz/*_fuzz; do
        name=$(basename "$f")
        mkdir -p "build-fuzz/corpus/$name"
        seeds=()
        [ -d "tests/fuzz/corpus/$name" ] && seeds=("tests/fuzz/corpus/$name")
        "$f" -max_total_time="${VELMORA_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
          "build-fuzz/corpus/$name" "${seeds[@]}" 2>"build-fuzz/$name.log" \
          || { tail -40 "build-fuzz/$name.log"; exit 1; }
        echo "$name: $(grep -E '^(#[0-9]+|Done)' "build-fuzz/$name.log" | tail -1)"
      done
    fi
    echo "== all tests passed"
    ;;
  package)
    install_missing "${build_packages[@]}" "${package_packages[@]}"
    configure_build build-package -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr
    rm -f build-package/velmora_*.deb
    (cd build-package && cpack -G DEB >/dev/null)
    echo "Built $(ls build-package/velmora_*.deb)"
    echo "Install it with: sudo apt install ./$(ls build-package/velmora_*.deb)"
    ;;
  *)
    sed -n '2,6p' "$0"
    exit 2
    ;;
esac
