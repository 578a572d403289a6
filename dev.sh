#!/usr/bin/env bash
# Builds Sentavi and runs what is asked for:
#   ./dev.sh run    build, then open the window on the sample service
#   ./dev.sh test   build, then run every test
#   ./dev.sh bench  build, then run the benchmarks and compare each goal with its measured ratio
#   ./dev.sh sanitize        every test again, built with AddressSanitizer and
#                            UndefinedBehaviorSanitizer, leaks checked (build-asan/)
#   ./dev.sh fuzz [S] [T..]  build the fuzz targets with clang and run each for S seconds
#                            (60 unless given), or only the targets T (build-fuzz/)
# Missing Debian packages are installed first (as root), or the command to install them is
# printed. A second run only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-translations-l10n qcoro-qt6-dev libpsl-dev publicsuffix
  libcurl4-openssl-dev libgtest-dev fonts-dejavu-core fonts-dejavu-extra fonts-nanum xvfb xauth
  desktop-file-utils dpkg-dev lintian openbox x11-utils xdotool xclip imagemagick libbenchmark-dev
  clang-format g++-mingw-w64-x86-64-posix python3-jsonschema slurm-wlm munge jq nodejs
  dbus-daemon at-spi2-core python3-pyatspi chromium)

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

# build DIR [CMAKE-OPTION...] [-- TARGET...]: every target unless some are named.
build() {
  local dir=$1 options=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift && targets=(--target "$@")
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
  fi
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

# Qt wants a private runtime folder and says so for every program it starts (the test
# discovery during the build included) when the session has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$PWD/build/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi

# Any report fails: UBSan does not recover (the build says so), ASan stops at the first error,
# and a leak at exit fails the program. The suppressions name third-party libraries only.
sanitizer_environment() {
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tools/ci/lsan.supp:print_suppressions=0"
}

fuzz() {
  local seconds=${1:-60} dir=build-fuzz
  shift || true
  local targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*Fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
  fi
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSENTAVI_FUZZ=ON \
      -DSENTAVI_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$dir" --target sentavi_fuzz --parallel "$(nproc)"
  sanitizer_environment
  # Short allocation stacks make a run of a whole scan about a third faster; replaying a saved
  # input with the target gives the full ones.
  ASAN_OPTIONS+=:malloc_context_size=2
  mkdir -p "$dir/crashes" "$dir/logs"
  # The seeds are the test data's pages and posts, not the corpus's index (SOURCES.tsv): a
  # table of 35 KB among inputs of 2 KB made every fuzzer spend its time on that one file.
  local seeds=()
  if [ -d tests/data ]; then
    rm -rf "$dir/seeds"
    mkdir -p "$dir/seeds"
    tar -C tests/data --exclude='*.tsv' -cf - . | tar -C "$dir/seeds" -xf -
    seeds+=("$dir/seeds")
  fi
  for target in "${targets[@]}"; do
    mkdir -p "$dir/corpus/$target"
    echo "Fuzzing $target for $seconds s (log: $dir/logs/$target.log)"
    # The first corpus folder keeps what the fuzzer finds, so a later run goes on from there.
    if ! "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -dict=fuzz/markers.dict -artifact_prefix="$dir/crashes/$target-" -print_final_stats=1 \
      "$dir/corpus/$target" "${seeds[@]}" >"$dir/logs/$target.log" 2>&1; then
      tail -n 60 "$dir/logs/$target.log" >&2
      echo "$target failed; the input is in $dir/crashes/" >&2
      exit 1
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' \
      "$dir/logs/$target.log"
  done
}

case "${1:-}" in
  run)
    ensure_packages
    # Only what runs here; the tests are built by the test command.
    build build -- sentavi sentavi-demo sentavi-sample-service sentavi-scan
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "No display to open the window on. Run it under a virtual one:" >&2
      echo "  xvfb-run -a ./dev.sh run" >&2
      exit 1
    fi
    # The window scans the sample service (tools/sample-service), not the real one; the
    # service stops when the window closes. It takes port 8949, or a free one where that is
    # taken (by a second ./dev.sh run, say); its log is named by the port it took.
    service=
    stop_service() {
      [ -n "$service" ] || return 0
      kill "$service" 2>/dev/null || true
      wait "$service" 2>/dev/null || true
      service=
    }
    trap stop_service EXIT
    started=$(mktemp build/sample-service.XXXXXX)
    # start_service PORT: true once the service answers; its output is in $started.
    start_service() {
      build/tools/sentavi-sample-service --port "$1" >"$started" 2>&1 &
      service=$!
      for _ in $(seq 100); do
        grep -qx ready "$started" && return 0
        kill -0 "$service" 2>/dev/null || break
        sleep 0.1
      done
      return 1
    }
    if ! start_service 8949; then
      if grep -q 'Address already in use' "$started"; then
        stop_service
        start_service 0 || true
      fi
    fi
    if ! grep -qx ready "$started"; then
      echo "The sample service did not start:" >&2
      cat "$started" >&2
      rm -f "$started"
      exit 1
    fi
    port=$(sed -n 's|^Sample service on http://127\.0\.0\.1:\([0-9]*\) .*|\1|p' "$started")
    log=build/sample-service.log
    [ "$port" = 8949 ] || log=build/sample-service-$port.log
    mv "$started" "$log"
    [ "$port" = 8949 ] || echo "Port 8949 is taken; the sample service is on port $port."
    sed '/^ready$/q' "$log" | grep -vx ready
    echo "The same scan from the command line, in a second terminal while the window is open:"
    echo "  build/src/cli/sentavi-scan --main-site 127.0.0.1:$port --minihome 127.0.0.1:$port 27182818"
    echo "Requests are logged to $log. Close the window to stop the sample service."
    build/tools/sentavi-demo --port "$port"
    ;;
  test)
    ensure_packages
    # The rule comparison installs its engine with npm: Debian's own package, unless the Node.js
    # installed brings npm itself.
    command -v npm >/dev/null || ensure_packages npm
    build build
    ctest --test-dir build --output-on-failure --parallel "$(nproc)"
    ;;
  bench)
    ensure_packages
    build build
    shift
    exec build/bench/sentavi_bench "$@"
    ;;
  sanitize)
    ensure_packages
    sanitizer_environment
    build build-asan -DSENTAVI_SANITIZE=ON
    ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
    ;;
  fuzz)
    ensure_packages clang libclang-rt-dev
    shift
    fuzz "$@"
    ;;
  *)
    echo "usage: ./dev.sh run | test | bench | sanitize | fuzz [seconds] [target...]" >&2
    exit 2
    ;;
esac
