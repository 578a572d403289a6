#!/usr/bin/env bash
# Builds Sentavi and runs what is asked for:
#   ./dev.sh run    build, then open the window
#   ./dev.sh test   build, then run every test
#   ./dev.sh bench  build, then run the benchmarks and compare each goal with its measured ratio
# Missing Debian packages are installed first (as root), or the command to install them is
# printed. A second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libcurl4-openssl-dev libgtest-dev
  fonts-nanum xvfb xauth desktop-file-utils dpkg-dev libbenchmark-dev)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

build() {
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}

case "${1:-}" in
  run)
    ensure_packages
    build build
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display to open the window on. Run it under a virtual one:" >&2
      echo "  xvfb-run -a ./dev.sh run" >&2
      exit 1
    fi
    exec build/src/sentavi
    ;;
  test)
    ensure_packages
    build build
    ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  bench)
    ensure_packages
    build build
    shift
    exec build/bench/sentavi_bench "$@"
    ;;
  *)
    echo "usage: ./dev.sh run | test | bench" >&2
    exit 2
    ;;
esac
