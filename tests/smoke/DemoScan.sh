#!/usr/bin/env bash
# The demo build used as a person would, on a virtual display of its own: paste a mini-homepage's
# address into the target box with a middle click, type a TID into it, click 시작, wait for the
# verdict, copy both panes, save a screenshot, close the window with Alt+F4. The sample service
# answers on a free port.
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

. "$(dirname "$0")/SmokeSupport.sh"

# As wait_for, and gives up at once when process $3 has ended.
wait_while_alive() {
  local what=$1 seconds=$2 pid=$3 i
  shift 3
  for ((i = 0; i < seconds * 10; i++)); do
    if "$@"; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$what: the process ended" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "gave up waiting for $what" >&2
  return 1
}

export XDG_RUNTIME_DIR="$run/xdg"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A virtual display of Xvfb's choosing, and a window manager on it, so that the window is
# framed and Alt+F4 closes it. Servers that start at the same moment, of other test runs on
# this machine, race for the display numbers: Xvfb can name a display that no client can then
# open. Such a display is given up for another, a few times at most.
display_open() { DISPLAY=":$(cat "$run/display")" xprop -root >/dev/null 2>&1; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
start_display() {
  local attempt first pid
  for attempt in 1 2 3 4 5; do
    first=${#pids[@]}
    : >"$run/display"
    echo "--- attempt $attempt" >>"$run/xvfb.log"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$run/display" 2>>"$run/xvfb.log" &
    pids+=($!)
    # Xvfb names the display once it takes clients, so one that opens no client soon is lost.
    if wait_while_alive "the virtual display" 20 "${pids[first]}" test -s "$run/display" &&
      wait_while_alive "a client of display :$(cat "$run/display")" 5 "${pids[first]}" display_open
    then
      export DISPLAY=":$(cat "$run/display")"
      openbox --sm-disable >>"$run/openbox.log" 2>&1 &
      pids+=($!)
      if wait_while_alive "the window manager on $DISPLAY" 20 "${pids[first + 1]}" wm_ready; then
        return 0
      fi
    fi
    for pid in "${pids[@]:first}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]:first}"; do wait "$pid" 2>/dev/null || true; done
    pids=("${pids[@]:0:first}")
  done
  echo "no usable virtual display" >&2
  return 1
}
start_display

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
  # The demo's own window: another client of the display may carry the same name.
  window=$(xdotool search --all --onlyvisible --pid "$demo_pid" --name '^Sentavi$' 2>/dev/null |
    head -n 1)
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

# Keys reach the window only once the window manager has made it the active window; those
# typed before are lost, and a busy machine can take its time over that. So the window is
# waited for, and the TID is read back from the target box before Start is clicked.
window_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for "the window to become active" 20 window_active
# The member with a Flash picture on the home screen and two hidden things on the guest board.
tid=16180339
tid_typed() { [ "$(copy_pane "${target_box[@]}")" = "$tid" ]; }
# A mini-homepage's address as a browser gives it, far longer than the box, pasted with a middle
# click from the X selection: the box shows the member it names.
printf '%s' "http://127.0.0.1:$port/pims/main/pims_main4.asp?urlstr=&tid=$tid" |
  timeout 5 xclip -selection primary
timeout 10 xdotool mousemove --window "$window" "${target_box[@]}" click 2
if ! wait_for "the pasted address's member in the target box" 5 tid_typed; then
  echo "the target box holds $(copy_pane "${target_box[@]}"), not $tid" >&2
  exit 1
fi
for attempt in 1 2 3; do
  # Made the active window again before each attempt: keys typed while it is not are lost.
  timeout 10 xdotool windowactivate --sync "$window" 2>/dev/null || true
  click "${target_box[@]}"
  timeout 10 xdotool key ctrl+a BackSpace
  timeout 10 xdotool type --delay 30 "$tid"
  if wait_for "the TID in the target box" 5 tid_typed; then break; fi
done
if ! tid_typed; then
  # What the display showed, for the person who reads the failure.
  import -window root "$out/DemoScan-failed.png" 2>/dev/null || true
  echo "the target box does not hold $tid; screenshot $out/DemoScan-failed.png" >&2
  xdotool getwindowgeometry "$window" >&2 || true
  xprop -id "$window" WM_NORMAL_HINTS >&2 || true
  exit 1
fi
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
