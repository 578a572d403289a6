#!/usr/bin/env bash
# The demo build used as a person would, on a virtual display of its own: type a TID into the
# target box, click 시작, wait for the verdict, copy both panes, save a screenshot, close the
# window with Alt+F4. The sample service answers on a free port.
#
#   DemoScan.sh DEMO SAMPLE_SERVICE OUTPUT_DIR     (the screenshot goes to OUTPUT_DIR)
set -euo pipefail
demo=$1
service=$2
out=$3
mkdir -p "$out"

for tool in Xvfb openbox xdotool xclip xprop import timeout; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (./dev.sh test installs it)"
    exit 77
  fi
done

# In a sanitizer build, the leaks that belong to third-party libraries are suppressed from the
# project's one list, as under ./dev.sh sanitize, also when this test runs on its own.
case "${LSAN_OPTIONS:-}" in
  *suppressions=*) ;;
  *)
    suppressions="$(cd "$(dirname "$0")/../.." && pwd)/tools/ci/lsan.supp"
    export LSAN_OPTIONS="suppressions=$suppressions${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    ;;
esac

run=$(mktemp -d)
pids=()
cleanup() {
  local status=$?
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for i in "${pids[@]}"; do wait "$i" 2>/dev/null || true; done
  if [ "$status" -ne 0 ]; then
    for f in "$run"/*.log; do
      echo "--- $(basename "$f")"
      tail -n 30 "$f"
    done
  fi
  rm -rf "$run"
}
trap cleanup EXIT

# Runs the command given ten times a second until it succeeds, for at most $2 seconds.
wait_for() {
  local what=$1 seconds=$2 i
  shift 2
  for ((i = 0; i < seconds * 10; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "gave up waiting for $what" >&2
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run/display" 2>"$run/xvfb.log" &
pids+=($!)
wait_for "the virtual display" 20 test -s "$run/display"
export DISPLAY=":$(cat "$run/display")"
export XDG_RUNTIME_DIR="$run/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A window manager, so that the window is framed and Alt+F4 closes it.
openbox --sm-disable >"$run/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for "the window manager" 20 wm_ready

"$service" --port 0 >"$run/service.log" 2>&1 &
service_pid=$!
pids+=("$service_pid")
wait_for "the sample service" 20 grep -qx ready "$run/service.log"
port=$(sed -n 's|^Sample service on http://127\.0\.0\.1:\([0-9]*\) .*|\1|p' "$run/service.log")

"$demo" --port "$port" >"$run/demo.log" 2>&1 &
demo_pid=$!
pids+=("$demo_pid")
window=
find_window() {
  window=$(xdotool search --onlyvisible --name '^Sentavi$' 2>/dev/null | head -n 1)
  [ -n "$window" ]
}
wait_for "the window" 30 find_window

# Points in the window's client area at its start size: the target box, the Start button, the
# two panes, and a spot below the text of each pane (far enough from the other points that two
# clicks never make a double click).
click() { timeout 10 xdotool mousemove --window "$window" "$1" "$2" click 1; }
target_box=(521 247)
start_button=(482 283)
status_pane=(113 100)
result_pane=(113 360)
status_pane_below=(300 215)
result_pane_below=(300 450)

# Selects all of a pane's text and copies it, then prints the clipboard.
copy_pane() {
  click "$1" "$2"
  timeout 10 xdotool key ctrl+a ctrl+c
  timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}
result=
verdict_shown() {
  result=$(copy_pane "${result_pane[@]}")
  grep -qE '^(경고: |알려진 방문자 추적기나)' <<<"$result"
}

# The member with a Flash picture on the home screen and two hidden things on the guest board.
click "${target_box[@]}"
timeout 10 xdotool type --delay 30 16180339
click "${start_button[@]}"
wait_for "the verdict" 60 verdict_shown
# The copy reaches the clipboard a moment after the keys, so this too is read until it shows.
status=
scan_completed() {
  status=$(copy_pane "${status_pane[@]}")
  grep -qF '] 검사 완료 - ' <<<"$status"
}
wait_for "the status pane" 20 scan_completed
printf '%s\n' "== 상태 ==" "$status" "== 결과 ==" "$result"

shows() {
  if ! grep -qF -- "$2" <<<"$1"; then
    echo "missing: $2" >&2
    exit 1
  fi
}
shows "$status" "] TID 확인 - 16180339: 박준호"
shows "$status" "] 게시판 검사중..."
shows "$status" "] 검사 완료 - 소요시간: "
shows "$result" "] [보통 가능성] 기본사진"
shows "$result" "[높은 가능성] 게시판 - 제 홈피도 놀러 오세요 (2009.01.20 01:12)"
shows "$result" "[높은 가능성] 게시판 - 배경음악 선물 (2009.01.07 02:55)"
shows "$result" "3개의 의심스러운 항목이 발견되었습니다."
shows "$result" "0개의 방문자 추적기가 발견되었습니다."
shows "$result" "경고: 박준호은(는) 방문자 추적기를 사용하고 있을 가능성이 높습니다!"
shows "$(cat "$run/service.log")" \
  "POST /pims/board/general/board_view.asp?tid=16180339&board_no=0&item_seq=6 HTTP/1.0"

# A click in each pane ends its selection, so the screenshot shows the panes as they are.
click "${status_pane_below[@]}"
click "${result_pane_below[@]}"
import -window root "$out/DemoScan.png"
echo "screenshot: $out/DemoScan.png"

timeout 10 xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
wait_for "the window to close" 20 demo_ended
wait "$demo_pid"

kill -TERM "$service_pid"
wait "$service_pid"
grep -qx stopped "$run/service.log"
