#!/usr/bin/env bash
# The demo build as assistive technology sees it, through AT-SPI on a virtual display with a
# D-Bus session of its own: the window is a window, the verdict reaches Start (where the focus
# goes when a scan ends), and the result pane's description follows the caret's line.
#
#   AccessibilityCheck.sh DEMO SAMPLE_SERVICE
set -euo pipefail
demo=$1
service=$2
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" != --inside ]; then
  for tool in Xvfb dbus-run-session /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (./dev.sh test installs it)"
      exit 77
    fi
  done
  if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "skipped: python3-pyatspi is not installed (./dev.sh test installs it)"
    exit 77
  fi
  exec dbus-run-session -- bash "$0" --inside "$demo" "$service"
fi
demo=$2
service=$3

. "$here/SmokeSupport.sh"

export XDG_RUNTIME_DIR="$run/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A display of Xvfb's own choosing, named once it takes clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
pids+=($!)
wait_for "the virtual display" 20 test -s "$run/display"
export DISPLAY=":$(cat "$run/display")"

"$service" --port 0 >"$run/service.log" 2>&1 &
pids+=($!)
wait_for "the sample service" 20 grep -qx ready "$run/service.log"
port=$(sed -n 's|^Sample service on http://127\.0\.0\.1:\([0-9]*\) .*|\1|p' "$run/service.log")

# Qt offers its widgets to AT-SPI only where a screen reader is said to be running.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$demo" --port "$port" >"$run/demo.log" 2>&1 &
pids+=($!)
timeout 120 /usr/bin/python3 "$here/AccessibilityCheck.py" 2>&1 | tee "$run/check.log"
