# Drives the Sentavi window through AT-SPI alone, as a screen reader's user would, and checks
# what assistive technology is told. Exits 1 on the first thing that is not as it should be.
# (No window manager runs, so no window is active and no focus event comes: Start's description,
# which the focus brings to a screen reader when it returns there, is watched instead.)
import sys
import time

import pyatspi
from gi.repository import GLib

# The member of the sample service with a Flash preview and two hidden things on the board.
TID = "16180339"
HOME_SCREEN_REASON = "초기화면 미리보기에 플래시(SWF)가 있음"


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


app = find_application("Sentavi")
window = app[0]
if window.getRole() not in (pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW):
    fail("the top level is a %s, not a window" % window.getRoleName())
print("top level:", window.getRoleName(), repr(window.name))

target = find(window, pyatspi.ROLE_TEXT, "대상")
start = find(window, pyatspi.ROLE_PUSH_BUTTON, "시작")
result = find(window, pyatspi.ROLE_TEXT, "결과")

told = []  # the descriptions Start was given, as the events told them


def on_description(event):
    if event.source.name == "시작":
        told.append(event.source.description)


pyatspi.Registry.registerEventListener(on_description,
                                       "object:property-change:accessible-description")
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

# The description follows the caret: the finding's reason on its line, nothing on the verdict's.
text = result.queryText()
for offset, expected in ((0, HOME_SCREEN_REASON), (text.characterCount, "")):
    text.setCaretOffset(offset)
    follows = lambda: result.description.startswith(expected) and (expected or not result.description)
    if not run_until(follows, 5):
        fail("caret at %d: the description is %r" % (offset, result.description))
    print("caret at %d: %r" % (offset, result.description.split("\n")[0]))
print("ok")
