// The window as a person at the desktop uses it during a scan: from the keyboard alone, and
// watching the progress bar.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

#include "scan/ScanState.h"
#include "support/ScanWindow.h"
#include "support/ServicePaths.h"
#include "support/ToolTips.h"

using namespace std::chrono_literals;

namespace {

const QByteArray IntroPath = IntroListPath("123", 1).chopped(1);

// The window on one loopback service that plays both hosts; TID 123 verifies, every page not
// served is a 404, and only the sections a test ticks run.
class DesktopUseTest : public testing::Test, public TScanWindow {
 protected:
  QList<int> Values;  // every value the progress bar took, in order

  void SetUp() override {
    Form.HttpLimits.IdleTimeout = 300ms;
    Form.HttpLimits.TotalTimeout = 5s;
    Service.ServePage(VerifyPath + "123", OwnerPage);
    Tick({ciHomeScreen});
    QObject::connect(Form.ProgressBar_Scan, &QProgressBar::valueChanged, &Form,
                     [this](int Value) { Values << Value; });
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  }

  // Types Target into the target box and presses Enter there; the scan runs inside the key.
  void StartFromTheKeyboard(const QString& Target) {
    Form.Edit_Target->setFocus();
    QTest::keyClicks(Form.Edit_Target, Target);
    QTest::keyClick(Form.Edit_Target, Qt::Key_Return);
  }

  QString LastStatusLine() const { return ProgressLines().last(); }
  qsizetype StartLines() const { return Form.Memo_Progress->Text().count(u"검사 시작 - "); }
};

TEST_F(DesktopUseTest, EnterInTheTargetBoxStartsAScanAndFocusReturnsToStart) {
  StartFromTheKeyboard(QStringLiteral("123"));
  EXPECT_EQ(StartLines(), 1);
  EXPECT_TRUE(LastStatusLine().contains(u"검사 완료 - ")) << LastStatusLine().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), Form.Button_Scan);
  EXPECT_FALSE(Form.Memo_Progress->hasFocus());
}

TEST_F(DesktopUseTest, EnterDoesNothingWhileStartIsDisabled) {
  // An empty box: Start is enabled but there is nothing to scan.
  QTest::keyClick(Form.Edit_Target, Qt::Key_Return);
  EXPECT_EQ(Form.Memo_Progress->Text(), "");
  // During a scan the box is disabled; were its Enter to arrive all the same, no second scan
  // starts inside the first.
  AtFirstProcessingPoint([this] { emit Form.Edit_Target->returnPressed(); });
  StartFromTheKeyboard(QStringLiteral("123"));
  EXPECT_EQ(StartLines(), 1);
  EXPECT_EQ(Service.RequestCount(VerifyPath + "123"), 1);
}

TEST_F(DesktopUseTest, EscDuringAScanIsAClickOnStop) {
  // At rest Stop is disabled, and Esc does nothing.
  StopFlag = 0;
  QTest::keyClick(&Form, Qt::Key_Escape);
  EXPECT_EQ(StopFlag, 0);

  Tick({ciIntro});
  AtFirstProcessingPoint([] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); });
  StartFromTheKeyboard(QStringLiteral("123"));
  EXPECT_EQ(LastStatusLine(), Stamp + Stopped);
  EXPECT_EQ(Service.RequestCount(IntroPath + "1"), 0);
  EXPECT_EQ(QApplication::focusWidget(), Form.Button_Scan);
}

TEST_F(DesktopUseTest, EnterOnAFocusedButtonPressesIt) {
  Form.Edit_Target->setText(QStringLiteral("123"));
  Tick({ciIntro});
  AtFirstProcessingPoint([this] {
    Form.Button_Stop->setFocus();
    QTest::keyClick(Form.Button_Stop, Qt::Key_Return);
  });
  Form.Button_Scan->setFocus();
  QTest::keyClick(Form.Button_Scan, Qt::Key_Return);
  EXPECT_EQ(StartLines(), 1);
  EXPECT_EQ(LastStatusLine(), Stamp + Stopped);
}

// Refused, not verified, stopped or complete: the keyboard is back on Start.
TEST_F(DesktopUseTest, FocusReturnsToStartWhicheverWayTheScanEnds) {
  struct {
    const char* Name;
    const char* Target;
    bool Domain;
    bool Stop;
    QString LastLine;
  } const Cases[] = {
      {"Refused", "nobody", true, false, InvalidDomain},
      {"NotVerified", "999", false, false, InvalidTid},
      {"Stopped", "123", false, true, Stopped},
      {"Complete", "123", false, false, Completed},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    (Case.Domain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
    if (Case.Stop) AtFirstProcessingPoint([this] { Form.Button_Stop->click(); });
    Form.Edit_Target->clear();
    StartFromTheKeyboard(QString::fromLatin1(Case.Target));
    EXPECT_EQ(LastStatusLine(), Stamp + Case.LastLine);
    EXPECT_EQ(QApplication::focusWidget(), Form.Button_Scan);
  }
}

// Standard kind: a part of 21 for each of the two sections ticked. The intro's second list page
// never answers; while it stalls, the bar shows the three items of the first page.
TEST_F(DesktopUseTest, ProgressDuringAScanWithAStalledPage) {
  Tick({ciHomeScreen, ciIntro, ciBoard});
  Service.ServePage(IntroPath + "1", IntroListPage(3));
  Service.Serve(IntroPath + "2", TCannedAnswer::Page("").WithFault(TCannedAnswer::Silent));
  std::atomic<int> Shown{-1};
  std::atomic<int> ShownWhileStalled{-1};
  QObject::connect(Form.ProgressBar_Scan, &QProgressBar::valueChanged, &Form,
                   [&](int Value) { Shown = Value; });
  Service.OnRequest([&](const TRecordedRequest& Request) {
    if (Request.Target == IntroPath + "2") ShownWhileStalled = Shown.load();
  });
  Form.Edit_Target->setText(QStringLiteral("123"));
  Form.Button_Scan->click();

  EXPECT_EQ(ShownWhileStalled, 3);
  EXPECT_EQ(Form.ProgressBar_Scan->maximum(), 42);
  // The intro ends early at the stalled page and fills its part; the board's first page is
  // missing, which ends it and fills the rest.
  EXPECT_EQ(Values, QList<int>({1, 2, 3, 21, 42}));
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 42);
}

TEST_F(DesktopUseTest, ProgressStopsAtEachSectionsLimitAndStartsEmpty) {
  Tick({ciIntro});
  Form.RadioGroup_Mode->SetItemIndex(skSimple);
  Service.ServePage(IntroPath + "1", IntroListPage(60));
  Form.Edit_Target->setText(QStringLiteral("123"));
  Form.Button_Scan->click();
  EXPECT_EQ(Form.ProgressBar_Scan->maximum(), 9);
  EXPECT_EQ(Values, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));

  // The next scan starts from an empty bar out of its own maximum.
  Values.clear();
  Form.RadioGroup_Mode->SetItemIndex(skStandard);
  Tick({ciIntro, ciDiary});
  QList<int> AtStart;
  AtFirstProcessingPoint([&] {
    AtStart = {Form.ProgressBar_Scan->value(), Form.ProgressBar_Scan->maximum()};
  });
  Form.Button_Scan->click();
  EXPECT_EQ(AtStart, QList<int>({0, 42}));
  EXPECT_EQ(Values.value(0), 0);
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 42);
}

// The bar is full only when a scan completes, also one where no section was ticked; a scan that
// was stopped or cancelled shows how far it got, and a full bar from the scan before is emptied.
TEST_F(DesktopUseTest, ProgressFullOnlyWhenTheScanCompletes) {
  Service.ServePage(IntroPath + "1", IntroListPage(3));
  struct {
    const char* Name;
    const char* Target;
    bool Stop;
    std::initializer_list<TCheckItem> Ticked;
    int Maximum;
    int Value;
  } const Cases[] = {
      {"OnlyTheHomeScreen", "123", false, {ciHomeScreen}, 1, 1},
      {"NotVerified", "999", false, {ciIntro, ciDiary}, 42, 0},
      {"Completed", "123", false, {ciIntro}, 21, 21},
      {"StoppedBeforeAnySection", "123", true, {ciIntro, ciDiary, ciPhotoAlbum, ciBoard}, 84, 0},
      {"BlockedAfterAFullBar", "302", false, {ciIntro}, 21, 0},
  };
  MiniHome.Serve(VerifyPath + "302", TCannedAnswer::Redirect("/elsewhere"));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Tick(Case.Ticked);
    if (Case.Stop) AtFirstProcessingPoint([this] { Form.Button_Stop->click(); });
    Form.Edit_Target->setText(QString::fromLatin1(Case.Target));
    Form.Button_Scan->click();
    EXPECT_EQ(Form.ProgressBar_Scan->maximum(), Case.Maximum);
    EXPECT_EQ(Form.ProgressBar_Scan->value(), Case.Value);
  }
}

// A Stop leaves the bar where the scan got to: the section it ended does not fill its part.
TEST_F(DesktopUseTest, ProgressAfterAStopStaysWhereItWas) {
  Form.MaxTransfers = 1;
  Tick({ciIntro, ciDiary});
  Service.ServePage(IntroPath + "1", IntroListPage(3));
  Service.OnRequest([this](const TRecordedRequest& Request) {
    if (Request.Target.contains("pims_diary.asp"))
      QMetaObject::invokeMethod(Form.Button_Stop, "click", Qt::QueuedConnection);
  });
  Form.Edit_Target->setText(QStringLiteral("123"));
  Form.Button_Scan->click();
  EXPECT_EQ(Values, QList<int>({1, 2, 3, 21}));
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 21);
}

// Only the sections ticked when the scan started have a part: one ticked later runs, but fills
// nothing, and the others' parts stay theirs.
TEST_F(DesktopUseTest, SectionTickedDuringTheScanFillsNothing) {
  Tick({ciBoard});
  Service.ServePage(IntroPath + "1", IntroListPage(3));
  AtFirstProcessingPoint(
      [this] { Form.CheckListBox_Options->item(ciIntro)->setCheckState(Qt::Checked); });
  Form.Edit_Target->setText(QStringLiteral("123"));
  Form.Button_Scan->click();
  EXPECT_EQ(Service.RequestCount(IntroPath + "1"), 1);
  EXPECT_EQ(Values, QList<int>({21}));
}

TEST_F(DesktopUseTest, ClassifierOutsideAScanLeavesTheBarAlone) {
  Form.InspectContent(QStringLiteral("X.SRC="), QStringLiteral("d"));
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 0);
  EXPECT_TRUE(Values.isEmpty());
}

// While a page of the target is awaited there is nothing to count: the bar shows Qt's busy mode
// (a range of 0 to 0) and takes its range and value back when the answer comes, or when the
// page is given up. Each page is looked at while it is awaited, and the domain's and the
// verification's answers come late.
TEST_F(DesktopUseTest, BarIsBusyWhileAPageOfTheTargetIsAwaited) {
  Form.HttpLimits.IdleTimeout = 30s;
  Tick({ciHomeScreen, ciIntro});
  Service.Serve("/haneul", TCannedAnswer::Page("?tid=123&").After(250ms));
  Service.Serve(VerifyPath + "123", TCannedAnswer::Page(OwnerPage).After(250ms));
  Service.Serve(VerifyPath + "456",
                TCannedAnswer::Page(OwnerPage).WithFault(TCannedAnswer::Silent));
  // The bar's range when each request arrived, as the window had it then.
  QList<std::pair<QByteArray, QList<int>>> Seen;
  Service.OnRequest([this, &Seen](const TRecordedRequest& Request) {
    QMetaObject::invokeMethod(
        &Form,
        [this, &Seen, Target = Request.Target] {
          Seen.push_back(
              {Target, {Form.ProgressBar_Scan->minimum(), Form.ProgressBar_Scan->maximum()}});
          // The stalled page is given up by a Stop.
          if (Target.endsWith("456")) Form.Button_Stop->click();
        },
        Qt::QueuedConnection);
  });
  const QList<int> Busy = {0, 0};
  const QList<int> Intro = {0, 21};

  Form.RadioButton_Domain->setChecked(true);
  Form.Edit_Target->setText(QStringLiteral("haneul"));
  Form.Button_Scan->click();
  EXPECT_EQ(Seen, (QList<std::pair<QByteArray, QList<int>>>{
                      {"/haneul", Busy}, {VerifyPath + "123", Busy}, {IntroPath + "1", Intro}}));
  EXPECT_EQ(LastStatusLine(), Stamp + Completed);
  EXPECT_EQ(Form.ProgressBar_Scan->maximum(), 21);
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 21);

  Seen.clear();
  Form.RadioButton_TID->setChecked(true);
  Form.Edit_Target->setText(QStringLiteral("456"));
  Form.Button_Scan->click();
  EXPECT_EQ(Seen, (QList<std::pair<QByteArray, QList<int>>>{{VerifyPath + "456", Busy}}));
  EXPECT_EQ(LastStatusLine(), Stamp + Stopped);
  EXPECT_EQ(Form.ProgressBar_Scan->minimum(), 0);
  EXPECT_EQ(Form.ProgressBar_Scan->maximum(), 21);
  EXPECT_EQ(Form.ProgressBar_Scan->value(), 0);
  // No line was written for the busy bar.
  EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(), Stopped}));
}

// What a screen reader hears of a scan's end is what the result pane says below the counts: a
// verdict over pages that could not be read comes after the line that says so, never alone.
TEST_F(DesktopUseTest, VerdictIsToldWithTheLineThatTheScanIsIncomplete) {
  const struct {
    const char* Name;
    QByteArray VerifyPage;
    std::optional<TCannedAnswer> IntroPage;  // none: the intro is not ticked
    QString Told;
  } Cases[] = {
      {"Complete", OwnerPage, {}, NothingFound},
      {"FindingOverAPageUnread", FlashPreviewPage, TCannedAnswer::Status(503),
       PagesUnread(1) + u' ' + PossiblyUsesTracker(QStringLiteral("Kim"))},
      {"NothingExamined", OwnerPage,
       TCannedAnswer::Page("x").WithFault(TCannedAnswer::CloseBeforeStatusLine),
       PagesUnread(1) + u' ' + NothingExamined},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Service.ServePage(VerifyPath + "123", Case.VerifyPage);
    if (Case.IntroPage) Service.Serve(IntroPath + "1", *Case.IntroPage);
    Tick(Case.IntroPage ? QList<TCheckItem>{ciHomeScreen, ciIntro}
                        : QList<TCheckItem>{ciHomeScreen});
    Form.Edit_Target->clear();
    StartFromTheKeyboard(QStringLiteral("123"));
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(Form.Button_Scan)->text(QAccessible::Description),
        Case.Told);
  }
}

// The reason of a finding is within reach of the keyboard: the result pane's accessible
// description is the reason of the caret's line, and its context menu, from Shift+F10 or the
// Menu key, shows that reason at the caret. When the scan ends, Start, which takes the focus,
// carries the verdict; the window is a window to assistive technology.
TEST_F(DesktopUseTest, ReasonOfTheCaretsLineFromTheKeyboard) {
  Service.ServePage(VerifyPath + "123", FlashPreviewPage);
  StartFromTheKeyboard(QStringLiteral("123"));
  TMemo& Pane = *Form.Memo_Result;
  ASSERT_EQ(ResultLines().value(0), Stamp + HomeFinding);
  const QString Reason = ToolTipOfLine(Pane, 0);
  ASSERT_TRUE(Reason.startsWith(QStringLiteral("초기화면 미리보기에 플래시(SWF)가 있음")))
      << Reason.toStdString();
  QToolTip::hideText();

  const QString Verdict = PossiblyUsesTracker(QStringLiteral("Kim"));
  EXPECT_EQ(QApplication::focusWidget(), Form.Button_Scan);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form.Button_Scan)->text(QAccessible::Description),
            Verdict);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&Form)->role(), QAccessible::Window);

  auto Description = [&Pane] {
    return QAccessible::queryAccessibleInterface(&Pane)->text(QAccessible::Description);
  };
  // What the menu offered first when it opened, and whether that was at hand (enabled, and
  // the entry Enter takes).
  struct TMenuSeen {
    QString First;
    bool Enabled = false;
    bool Active = false;
  };
  auto OpenMenu = [&Pane](int Key, Qt::KeyboardModifiers Modifiers, int CloseKey) {
    TMenuSeen Seen;
    QTimer::singleShot(0, &Pane, [&Seen, CloseKey] {
      auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (Menu == nullptr) return;
      if (QAction* First = Menu->actions().value(0)) {
        Seen.First = First->text();
        Seen.Enabled = First->isEnabled();
        Seen.Active = Menu->activeAction() == First;
      }
      QTest::keyClick(Menu, static_cast<Qt::Key>(CloseKey));
    });
    QTest::keyClick(&Pane, static_cast<Qt::Key>(Key), Modifiers);
    return Seen;
  };

  Pane.setFocus();
  QTest::keyClick(&Pane, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Description(), Reason);
  const TMenuSeen OnFinding = OpenMenu(Qt::Key_F10, Qt::ShiftModifier, Qt::Key_Return);
  EXPECT_EQ(OnFinding.First, ShowReasonEntry);
  EXPECT_TRUE(OnFinding.Enabled);
  EXPECT_TRUE(OnFinding.Active);
  auto ReasonShown = [] {
    const auto* Popup = qobject_cast<QLabel*>(QApplication::activePopupWidget());
    return Popup != nullptr && Popup->objectName() == QStringLiteral("ReasonPopup") ? Popup->text()
                                                                                    : QString();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ReasonShown().isEmpty(); }, 5000));
  EXPECT_EQ(ReasonShown(), Reason);
  // Where the caret is: just below it, at its left (give or take the frame a platform may put
  // around a window).
  const QPoint Caret = Pane.viewport()->mapToGlobal(Pane.cursorRect().bottomLeft());
  EXPECT_LE((QApplication::activePopupWidget()->geometry().topLeft() - Caret).manhattanLength(), 4);
  // Any key takes it away.
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ReasonShown().isEmpty(); }, 5000));

  // A line that is no finding has no reason to show.
  QTest::keyClick(&Pane, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(Description(), QString());
  const TMenuSeen OnVerdict = OpenMenu(Qt::Key_Menu, Qt::NoModifier, Qt::Key_Escape);
  EXPECT_EQ(OnVerdict.First, ShowReasonEntry);
  EXPECT_FALSE(OnVerdict.Enabled);
  EXPECT_EQ(ReasonShown(), QString());

  QTest::keyClick(&Pane, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Description(), Reason);
  // With the mouse, the menu speaks of the line clicked: the caret goes there.
  QTest::keyClick(&Pane, Qt::Key_End, Qt::ControlModifier);
  TMenuSeen ByMouse;
  QTimer::singleShot(0, &Pane, [&ByMouse] {
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Menu == nullptr) return;
    ByMouse.First = Menu->actions().value(0)->text();
    ByMouse.Enabled = Menu->actions().value(0)->isEnabled();
    Menu->close();
  });
  const QPoint FindingLine = Pane.cursorRect(QTextCursor(Pane.document()->firstBlock())).center();
  QContextMenuEvent RightClick(QContextMenuEvent::Mouse, FindingLine,
                               Pane.viewport()->mapToGlobal(FindingLine));
  QApplication::sendEvent(Pane.viewport(), &RightClick);
  EXPECT_EQ(ByMouse.First, ShowReasonEntry);
  EXPECT_TRUE(ByMouse.Enabled);
  EXPECT_EQ(Description(), Reason);
  // The next scan starts with empty panes: nothing is left to describe.
  Service.ServePage(VerifyPath + "123", OwnerPage);
  Form.Edit_Target->clear();
  StartFromTheKeyboard(QStringLiteral("123"));
  EXPECT_EQ(Description(), QString());
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Form.Button_Scan)->text(QAccessible::Description),
            NothingFound);
}

}  // namespace
