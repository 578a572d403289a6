// Sections that run side by side and pages fetched several at a time, seen through the engine's
// events where the window adds nothing, and through the window where it does (its check list,
// its bar, its close, its own wait for the scan): the panes read as if one page had been
// fetched after another, a Stop acts at once, and a change of the check items during the scan
// counts for the sections still to come.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/EngineScan.h"
#include "support/ScanWindow.h"
#include "support/ServicePaths.h"

namespace {

using namespace std::chrono_literals;

const QByteArray IntroList1 = IntroListPath("1", 1);
const QByteArray BoardList1 = BoardListPath("1", 1);
const QByteArray DiaryList1 = DiaryListPath("1", 1);

QByteArray BoardView(int Seq) { return BoardViewPath("seq=" + QByteArray::number(Seq)); }
QByteArray DiaryDay(const QByteArray& Day) { return DiaryDayPath("1", Day); }

const QByteArray IntroTracker =
    "<span class=\"num none02\">Hi</span><span class=\"num none02\">12.01</span>"
    "<td id=main_content><IMG SRC=//STATCOUNTER.COM/C.GIF></td>";
QByteArray BoardLinks(int First, int Last) {
  QByteArray Page = "<table class=\"board-list\">\r\n";
  for (int Seq = First; Seq <= Last; ++Seq)
    Page += "<a href=\"board_view.asp?seq=" + QByteArray::number(Seq) + "\">p</a>\r\n";
  return Page;
}
QByteArray BoardPost(int Seq) {
  return "<b class=\"board-title\">P" + QByteArray::number(Seq) +
         "</b><i class=\"date-num\">12.03</i>\r\n<div id='main_content'><IMG "
         "SRC=//STATCOUNTER.COM/C.GIF></div>";
}
const QByteArray DiaryLink =
    "<div class=\"diary-wrap\"><a href=\"x.asp?list_type=1&toyearmonday=20081202#e\">d</a></div>";
const QByteArray DiaryEntry =
    "<em class=\"now-date\">2008.12.02</em><span>TUE</span> night <br>\r\n"
    "<div id=main_content><IMG SRC=//STATCOUNTER.COM/C.GIF></div>";

const TCannedAnswer Stalled = TCannedAnswer::Page("").WithFault(TCannedAnswer::Silent);

// Runs Effect on the test's thread as soon as Target is asked for.
void WhenAskedFor(TLoopbackService& Service, const QByteArray& Target,
                  std::function<void()> Effect) {
  Service.OnRequest([Target, Effect](const TRecordedRequest& Request) {
    if (Request.Target == Target)
      QMetaObject::invokeMethod(QCoreApplication::instance(), Effect, Qt::QueuedConnection);
  });
}

// The engine alone, TID 1 Kim's, six pages at a time.
class ConcurrentScanTest : public testing::Test, public TEngineScan {
 protected:
  ConcurrentScanTest() {
    Service.ServePage(VerifyPath + "1", OwnerPage);
    Engine.MaxTransfers = 6;
  }
  void WhenAskedFor(const QByteArray& Target, std::function<void()> Effect) {
    ::WhenAskedFor(Service, Target, std::move(Effect));
  }
  void StopWhenAskedFor(const QByteArray& Target) {
    WhenAskedFor(Target, [this] { Engine.Stop(); });
  }
};

// The same through the window.
class ConcurrentWindowTest : public testing::Test, public TScanWindow {
 protected:
  ConcurrentWindowTest() {
    Service.ServePage(VerifyPath + "1", OwnerPage);
    Form.MaxTransfers = 6;
  }
  void WhenAskedFor(const QByteArray& Target, std::function<void()> Effect) {
    ::WhenAskedFor(Service, Target, std::move(Effect));
  }
  void StopWhenAskedFor(const QByteArray& Target) {
    WhenAskedFor(Target, [this] { Form.Button_Stop->click(); });
  }
  void SetTicked(TCheckItem Item, bool Ticked) {
    Form.CheckListBox_Options->item(Item)->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
  }
};

// A server that accepts every section's page and never answers: the Stop gives them all up at
// once, without waiting for the idle limit and without an error line for any of them.
TEST_F(ConcurrentScanTest, StopOnAStalledServerEndsTheScanAtOnce) {
  Tick({ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
  Service.SetFallback(Stalled);
  StopWhenAskedFor(IntroList1);
  Start(QStringLiteral("1"));

  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), TidConfirmed("1", "Kim"), IntroStart, Stopped}));
  EXPECT_EQ(ResultLines(), QStringList());
  // The verification and at most one first page per section were ever asked for.
  EXPECT_LE(Service.Requests().size(), 5u);
  ExpectIdle();
}

// Several view pages on their way when Stop is clicked: the posts read before it stay in the
// result pane, nothing that arrives after it is read, and no further page is asked for.
TEST_F(ConcurrentScanTest, StopWithViewPagesOnTheirWay) {
  Tick({ciBoard});
  Service.ServePage(BoardList1, BoardLinks(1, 12));
  Service.ServePage(BoardView(1), BoardPost(1));
  Service.ServePage(BoardView(2), BoardPost(2));
  for (int Seq = 3; Seq <= 12; ++Seq) Service.Serve(BoardView(Seq), Stalled);
  StopWhenAskedFor(BoardView(8));
  Start(QStringLiteral("1"));

  EXPECT_EQ(Findings(), QStringList({TrackerLabel + QStringLiteral("게시판 - P1 (12.03)"),
                                     TrackerLabel + QStringLiteral("게시판 - P2 (12.03)")}));
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), TidConfirmed("1", "Kim"), BoardStart, Stopped}));
  for (int Seq = 9; Seq <= 12; ++Seq) EXPECT_EQ(Service.RequestCount(BoardView(Seq)), 0) << Seq;
  EXPECT_EQ(Engine.HighestTransfers(), 6);
  ExpectIdle();
}

// The diary, unticked while the intro's page is on its way, is dropped: nothing of it appears
// or counts, though it may have started. The board, ticked only then, runs at its turn.
TEST_F(ConcurrentWindowTest, CheckItemsChangedDuringTheScanCountForTheSectionsToCome) {
  Tick({ciIntro, ciDiary});
  Service.Serve(IntroList1, TCannedAnswer::Page(IntroTracker + QByteArray(200, ' '))
                                .WithFault(TCannedAnswer::Trickle, 1ms));
  Service.ServePage(DiaryList1, DiaryLink);
  Service.ServePage(DiaryDay("20081202"), DiaryEntry);
  Service.ServePage(BoardList1, BoardLinks(1, 1));
  Service.ServePage(BoardView(1), BoardPost(1));
  WhenAskedFor(IntroList1, [this] {
    SetTicked(ciDiary, false);
    SetTicked(ciBoard, true);
  });
  Start(QStringLiteral("1"));

  EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(), TidConfirmed("1", "Kim"), IntroStart,
                                              BoardStart, Completed}));
  EXPECT_EQ(ResultLines(),
            QStringList({TrackerLabel + QStringLiteral("소개 - Hi (12.01)"),
                         TrackerLabel + QStringLiteral("게시판 - P1 (12.03)"), QString()}) +
                Counts(0, 2) + QStringList{UsesTracker("Kim")});
  ExpectIdle();
}

// One page at a time, a section asks for nothing before its turn: the requests come in the
// order of the sections, as a scan that waits for every page makes them.
TEST_F(ConcurrentScanTest, OnePageAtATimeKeepsTheOrderOfTheSections) {
  Engine.MaxTransfers = 1;
  Tick({ciIntro, ciDiary, ciBoard});
  Service.ServePage(IntroList1, IntroTracker);
  Service.ServePage(DiaryList1, DiaryLink);
  Service.ServePage(DiaryDay("20081202"), DiaryEntry);
  Service.ServePage(BoardList1, BoardLinks(1, 2));
  Service.ServePage(BoardView(1), BoardPost(1));
  Service.ServePage(BoardView(2), BoardPost(2));
  Start(QStringLiteral("1"));

  EXPECT_EQ(
      Service.RequestTargets(),
      QList<QByteArray>({VerifyPath + "1", IntroList1, IntroListPath("1", 2), DiaryMainPath("1"),
                         DiaryList1, DiaryDay("20081202"), DiaryListPath("1", 2), BoardList1,
                         BoardView(1), BoardView(2), BoardListPath("1", 2)}));
  EXPECT_EQ(Engine.HighestTransfers(), 1);
}

// The target's own pages on a server that never answers: a Stop gives them up at once and the
// run ends as stopped, not as a server that cannot be reached.
TEST_F(ConcurrentWindowTest, StopActsWhileTheTargetsPagesLoad) {
  const struct {
    const char* Name;
    bool Domain;
    QByteArray Stalling;
    QString Target;
  } Cases[] = {
      {"Verification", false, VerifyPath + "7", QStringLiteral("7")},
      {"DomainPage", true, "/my.home", QStringLiteral("my.home")},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Service.Serve(Case.Stalling, Stalled);
    StopWhenAskedFor(Case.Stalling);
    EXPECT_TRUE(StartAndEndWithin(5s, Case.Target, Case.Domain));
    EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(), Stopped}));
    EXPECT_EQ(ResultLines(), QStringList());
    EXPECT_EQ(Form.ProgressBar_Scan->value(), 0);
    ExpectIdle();
  }
}

// A close while a page stalls stops the scan at once, and the window closes when it has returned.
TEST_F(ConcurrentWindowTest, CloseWhilePagesStallClosesAtOnce) {
  Tick({ciIntro, ciBoard});
  Service.SetFallback(Stalled);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  WhenAskedFor(IntroList1, [this] { Form.close(); });
  EXPECT_TRUE(StartAndEndWithin(5s, QStringLiteral("1")));
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), TidConfirmed("1", "Kim"), IntroStart, Stopped}));
  EXPECT_FALSE(Form.isVisible());
  ExpectIdle();
}

// The board, unticked while the intro is still on its first page, gives up its stalled posts at
// once and asks for no further post: the intro's next list page does not wait behind them.
TEST_F(ConcurrentScanTest, UntickedSectionGivesUpItsPagesAtOnce) {
  Tick({ciIntro, ciBoard});
  Service.Serve(IntroList1, TCannedAnswer::Page(IntroTracker + QByteArray(300, ' '))
                                .WithFault(TCannedAnswer::Trickle, 1ms));
  Service.ServePage(BoardList1, BoardLinks(1, 20));
  for (int Seq = 1; Seq <= 20; ++Seq) Service.Serve(BoardView(Seq), Stalled);
  WhenAskedFor(BoardView(1), [this] { SetTicked(ciBoard, false); });
  EXPECT_TRUE(StartAndEndWithin(5s, QStringLiteral("1")));

  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), TidConfirmed("1", "Kim"), IntroStart, Completed}));
  EXPECT_EQ(Findings(), QStringList({TrackerLabel + QStringLiteral("소개 - Hi (12.01)")}));
  int PostsAskedFor = 0;
  for (int Seq = 1; Seq <= 20; ++Seq) PostsAskedFor += Service.RequestCount(BoardView(Seq));
  // Those already under way when the item was unticked, and no more.
  EXPECT_LE(PostsAskedFor, 5);
  ExpectIdle();
}

// A board unticked and ticked again before its turn is scanned afresh, as at its turn.
TEST_F(ConcurrentScanTest, SectionTickedAgainBeforeItsTurnRunsWhole) {
  Tick({ciIntro, ciBoard});
  Service.Serve(IntroList1, TCannedAnswer::Page(IntroTracker + QByteArray(300, ' '))
                                .WithFault(TCannedAnswer::Trickle, 1ms));
  Service.ServePage(BoardList1, BoardLinks(1, 2));
  Service.ServePage(BoardView(1), BoardPost(1));
  Service.ServePage(BoardView(2), BoardPost(2));
  WhenAskedFor(BoardList1, [this] {
    SetTicked(ciBoard, false);
    SetTicked(ciBoard, true);
  });
  Start(QStringLiteral("1"));

  EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(), TidConfirmed("1", "Kim"), IntroStart,
                                              BoardStart, Completed}));
  EXPECT_EQ(Findings(), QStringList({TrackerLabel + QStringLiteral("소개 - Hi (12.01)"),
                                     TrackerLabel + QStringLiteral("게시판 - P1 (12.03)"),
                                     TrackerLabel + QStringLiteral("게시판 - P2 (12.03)")}));
  ExpectIdle();
}

// A diary that has read its last item gives up the day pages still on their way: the first day
// holds all nine entries the simple kind reads, and every day asked for after it stalls.
TEST_F(ConcurrentScanTest, EndedCrawlerGivesUpThePagesItWillNotRead) {
  Tick({ciDiary});
  SetKind(skSimple);
  QByteArray List = "<div class=\"diary-wrap\">";
  QByteArray FirstDay;
  for (int Entry = 1; Entry <= 9; ++Entry)
    FirstDay += "<em class=\"now-date\">20081201</em><span>X</span> E" + QByteArray::number(Entry) +
                " <br><div id=main_content><IMG SRC=//STATCOUNTER.COM/C.GIF></div>\r\n";
  for (int Day = 1; Day <= 14; ++Day) {
    const QByteArray Date = "200812" + QByteArray::number(Day).rightJustified(2, '0');
    List += "<a href=\"x.asp?list_type=1&toyearmonday=" + Date + "#e\">d</a>";
    Service.Serve(DiaryDay(Date), Day == 1 ? TCannedAnswer::Page(FirstDay) : Stalled);
  }
  Service.ServePage(DiaryList1, List + "</div>");
  EXPECT_TRUE(StartAndEndWithin(5s, QStringLiteral("1")));
  EXPECT_EQ(Findings().size(), 9);
  EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(SimpleKindName), TidConfirmed("1", "Kim"),
                                              DiaryStart, Completed}));
  ExpectIdle();
}

// Whatever ends the scan's local event loop early, the scan gives up its pages and returns only
// when every part of it is done with the session.
TEST_F(ConcurrentWindowTest, LocalLoopEndedEarlyStillEndsTheScanWhole) {
  Tick({ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
  Service.SetFallback(Stalled);
  WhenAskedFor(IntroList1, [] { QCoreApplication::exit(); });
  // Only an application loop clears the exit for the loops that come after it.
  QTimer::singleShot(0, &Form, [this] { Start(QStringLiteral("1")); });
  QCoreApplication::exec();
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), TidConfirmed("1", "Kim"), IntroStart, Stopped}));
  ExpectIdle();
}

// A failed page's line is stamped with the time it failed, though it appears only when its
// section's turn comes, after an intro that takes more than five seconds. The bounds leave a busy
// machine two seconds for what takes a few milliseconds.
TEST_F(ConcurrentScanTest, LinesAreStampedWhenTheirEventHappened) {
  Engine.WallClock = TWallClock::System();
  Engine.WallClock.DateSeparator = QStringLiteral("-");
  Engine.WallClock.TimeSeparator = QStringLiteral(":");
  Tick({ciIntro, ciBoard});
  Service.Serve(IntroList1, TCannedAnswer::Page(IntroTracker + QByteArray(5000, ' '))
                                .WithFault(TCannedAnswer::Trickle, 1ms));
  Service.ServePage(BoardList1, BoardLinks(1, 1));
  Service.Serve(BoardView(1), TCannedAnswer::Status(500));
  Start(QStringLiteral("1"));

  const QStringList Lines = ProgressLines();
  ASSERT_EQ(Lines.size(), 6) << Progress().toStdString();
  auto When = [&](int Line) {
    return QDateTime::fromString(Lines[Line].mid(1, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  };
  EXPECT_TRUE(Lines[4].endsWith(PageUnread(QStringLiteral("게시판"), 500)))
      << Lines[4].toStdString();
  // Verified, then the post failed at once; the intro took over five seconds before the end.
  EXPECT_LE(When(1).secsTo(When(4)), 2);
  EXPECT_GE(When(4).secsTo(When(5)), 2);
  EXPECT_GE(When(1).secsTo(When(5)), 5);
  // The board's start line, held back as well, keeps the time the board started.
  EXPECT_LE(When(1).secsTo(When(3)), 2);
}

// Several at a time, the board asks for its next list page as soon as the one before has
// arrived, ahead of that page's posts, but only when the posts cannot end the section first.
TEST_F(ConcurrentScanTest, NextListPageIsAskedForEarlyWhenItIsSureToBeRead) {
  const QByteArray BoardList2 = BoardListPath("1", 2);
  Tick({ciBoard});
  for (int Seq = 1; Seq <= 30; ++Seq) Service.ServePage(BoardView(Seq), BoardPost(Seq));
  Service.ServePage(BoardList1, BoardLinks(1, 3));
  Service.ServePage(BoardList2, BoardLinks(4, 5));
  // The first post is answered once the next list page has been asked for, or after a bound.
  std::atomic<bool> NextPageWhileFirstPostWaited{false};
  Service.SetHandler([&](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Request.Target != BoardView(1)) return std::nullopt;
    for (int Round = 0; Round < 100 && Service.RequestCount(BoardList2) == 0; ++Round)
      std::this_thread::sleep_for(20ms);
    NextPageWhileFirstPostWaited = Service.RequestCount(BoardList2) > 0;
    return std::nullopt;
  });
  Start(QStringLiteral("1"));
  EXPECT_TRUE(NextPageWhileFirstPostWaited);
  EXPECT_EQ(Findings().size(), 5);
  Service.SetHandler({});

  // Twenty-five posts on the first page may reach the limit of 21: the next page waits.
  Service.ClearRequests();
  Service.ServePage(BoardList1, BoardLinks(1, 25));
  Start(QStringLiteral("1"));
  EXPECT_EQ(Service.RequestCount(BoardList2), 0);
  EXPECT_EQ(Findings().size(), 21);
}

}  // namespace
