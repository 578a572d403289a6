# Drives the Sentavi window through AT-SPI alone, as a screen reader's user would, and checks
# what assistive technology is told: the check items as tick boxes, the verdict (after the line
# that says a scan is incomplete), and the reason of the caret's line. Exits 1 on the first thing that is not as it should be.
# No window manager runs: the window makes itself active, so that the keys go to it from the
# start. (Start's description, which the focus brings to a screen reader when it returns there,
# is watched through its own events.)
import sys
import time

import pyatspi
from gi.repository import GLib

# The member of the sample service with a Flash preview and two hidden things on the board.
TID = "16180339"
HOME_SCREEN_REASON = "초기화면 미리보기에 플래시(SWF)가 있음"
# The member whose guest-board post the service fails to give.
UNREADABLE_TID = "22360679"
CHECK_ITEMS = ["초기화면", "소개", "다이어리", "사진첩", "게시판"]


def fail(message):
    print("FAILED:", message)
    sys.exit(1)


def find_application(name, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    fail("no application named %r on the accessibility bus" % name)


def find(root, role, name):
    found = pyatspi.findDescendant(root, lambda a: a.getRole() == role and a.name == name, True)
    if found is None:
        fail("no %s named %r" % (pyatspi.Role(role), name))
    return found


def run_until(condition, seconds):
    """Lets AT-SPI events through until condition() holds or seconds have passed."""
    end = time.time() + seconds

    def check():
        if condition() or time.time() > end:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(100, check)
    pyatspi.Registry.start()
    return condition()


# The events are listened for first: the program learns of a listener only after a while, and
# sends no event before.
told = []  # the descriptions Start was given, as the events told them
ticks_told = []  # (check item, ticked) as the events told them


def on_description(event):
    if event.source.name == "시작":
        told.append(event.source.description)


def on_checked(event):
    if event.source.name in CHECK_ITEMS:
        ticks_told.append((event.source.name, bool(event.detail1)))


pyatspi.Registry.registerEventListener(on_description,
                                       "object:property-change:accessible-description")
pyatspi.Registry.registerEventListener(on_checked, "object:state-changed:checked")

app = find_application("Sentavi")
window = app[0]
if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
    fail("the top level is a %s, not a window" % window.getRoleName())
print("top level:", window.getRoleName(), repr(window.name))

target = find(window, pyatspi.ROLE_TEXT, "대상")
start = find(window, pyatspi.ROLE_PUSH_BUTTON, "시작")
status = find(window, pyatspi.ROLE_TEXT, "상태")
focused = lambda: (window.getState().contains(pyatspi.STATE_ACTIVE)
                   and start.getState().contains(pyatspi.STATE_FOCUSED))
if not run_until(focused, 10):
    fail("the window is not active with the focus on Start: %r, %r"
         % (window.getState().getStates(), start.getState().getStates()))
result = find(window, pyatspi.ROLE_TEXT, "결과")
options = find(window, pyatspi.ROLE_LIST, "검사 항목")

# Each check item is a tick box: it can be ticked, says that it is, and its toggle action
# unticks it (and is told as it happens); the scan then leaves its section out.
items = [options.getChildAtIndex(i) for i in range(options.childCount)]
if [item.name for item in items] != CHECK_ITEMS:
    fail("the check items are %r" % [item.name for item in items])
ticked = lambda item: item.getState().contains(pyatspi.STATE_CHECKED)
# A tick box can be ticked by its role; a list item only by the state that says so.
checkable = lambda item: (item.getRole() == pyatspi.ROLE_CHECK_BOX
                          or item.getState().contains(pyatspi.STATE_CHECKABLE))
for item in items:
    if not checkable(item) or not ticked(item):
        fail("%r is not told as a ticked tick box: a %s, %r"
             % (item.name, item.getRoleName(), item.getState().getStates()))


def toggle(item):
    action = item.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "toggle" not in [name.lower() for name in names]:
        fail("%r offers no toggle action: %r" % (item.name, names))
    was = ticked(item)
    action.doAction([name.lower() for name in names].index("toggle"))
    if not run_until(lambda: ticked(item) != was and (item.name, not was) in ticks_told, 5):
        fail("toggling %r: ticked %r, told %r" % (item.name, ticked(item), ticks_told))
    print("toggled %r: ticked %r" % (item.name, ticked(item)))


board = items[CHECK_ITEMS.index("게시판")]
toggle(board)
if board.getState().contains(pyatspi.STATE_SELECTED):
    fail("the toggle action selected %r" % board.name)

target.queryEditableText().setTextContents(TID)
start.queryAction().doAction(0)
# The scan has ended when the result pane holds its verdict and Start has been told it.
lines = lambda: result.queryText().getText(0, -1).split("\n")
ended = lambda: lines()[-1].startswith("경고: ") and lines()[-1] in told
if not run_until(ended, 60):
    fail("the scan did not end with the verdict told: %r, Start told %r" % (lines(), told))
verdict = lines()[-1]
print("verdict:", verdict)
if start.description != verdict:
    fail("Start's description is %r, not the verdict" % start.description)
if "게시판 검사중..." in status.queryText().getText(0, -1):
    fail("the guest board was scanned though its item was unticked")

# The description follows the caret: the finding's reason on its line, nothing on the verdict's.
text = result.queryText()
for offset, expected in ((0, HOME_SCREEN_REASON), (text.characterCount, "")):
    text.setCaretOffset(offset)
    follows = lambda: result.description.startswith(expected) and (expected or not result.description)
    if not run_until(follows, 5):
        fail("caret at %d: the description is %r" % (offset, result.description))
    print("caret at %d: %r" % (offset, result.description.split("\n")[0]))

# A verdict over a page that could not be read is heard after the line that says so.
toggle(board)
target.queryEditableText().setTextContents(UNREADABLE_TID)
start.queryAction().doAction(0)
unread = "1개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다."
nothing_found = "알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다."
expected = unread + " " + nothing_found
if not run_until(lambda: lines()[-1] == nothing_found and expected in told, 60):
    fail("the incomplete scan ended with %r, Start told %r" % (lines(), told))
if unread not in lines():
    fail("the result pane does not say that a page could not be read: %r" % lines())
if start.description != expected:
    fail("Start's description is %r, not %r" % (start.description, expected))
print("incomplete scan told: %r" % start.description)
print("ok")
