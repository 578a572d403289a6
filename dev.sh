#!/usr/bin/env bash
# Builds Sentavi and runs what is asked for:
#   ./dev.sh run    build, then open the window on the sample service
#   ./dev.sh test   build, then run every test
#   ./dev.sh bench  build, then run the benchmarks and compare each goal with its measured ratio
# Missing Debian packages are installed first (as root), or the command to install them is
# printed. A second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libcurl4-openssl-dev libgtest-dev
  fonts-nanum xvfb xauth desktop-file-utils dpkg-dev openbox x11-utils xdotool xclip
  imagemagick libbenchmark-dev)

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
    # The window scans the sample service (tools/sample-service), not the real one; the
    # service stops when the window closes.
    port=8949
    log=build/sample-service.log
    build/tools/sentavi-sample-service --port "$port" >"$log" 2>&1 &
    service=$!
    trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true' EXIT
    for _ in $(seq 100); do
      grep -qx ready "$log" && break
      kill -0 "$service" 2>/dev/null || break
      sleep 0.1
    done
    if ! grep -qx ready "$log"; then
      echo "The sample service did not start:" >&2
      cat "$log" >&2
      exit 1
    fi
    sed '/^ready$/q' "$log" | grep -vx ready
    echo "Requests are logged to $log. Close the window to stop the sample service."
    build/tools/sentavi-demo --port "$port"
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
