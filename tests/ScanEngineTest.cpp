// The scan engine on its own, where the window adds nothing: what it reports of the pages it
// reads (those it could not read among them) and of the items it hands to the classifier, as a
// receiver of its events sees it.

#include <gtest/gtest.h>
#include <time.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimeZone>
#include <QTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "scan/ContentClassifier.h"
#include "support/EngineScan.h"
#include "support/ServicePaths.h"

namespace {

using namespace std::chrono_literals;

const QByteArray VerifyTid1 = VerifyPath + "1";
const QByteArray IntroList1 = IntroListPath("1", 1);
const QByteArray BoardList1 = BoardListPath("1", 1);
const QString Verified = TidConfirmed(QStringLiteral("1"), QStringLiteral("Kim"));

QByteArray BoardView(const QByteArray& Query) { return BoardViewPath(Query); }

// An intro item with heading H<N> and stamp S, whose content sets a source: a likely tracker.
// Content marked FAIL is one the failing classifier of the test below cannot examine.
QByteArray IntroItem(int N, bool Fails = false) {
  return "<span class=\"num none02\">H" + QByteArray::number(N) +
         "</span><span class=\"num none02\">S</span><td id=main_content>x.src=1" +
         (Fails ? " FAIL" : "") + "</td>\r\n";
}

class ScanEngineTest : public testing::Test, public TEngineScan {
 protected:
  ScanEngineTest() { Service.ServePage(VerifyTid1, OwnerPage); }

  // The classifier, failing on every content marked FAIL.
  void FailOnMarkedContent() {
    Engine.Classifier = [](const QString& Upper, const QString& Description,
                           const QString& Content) {
      if (Content.contains(u"FAIL")) throw std::runtime_error("classifier");
      return ClassifyContent(Upper, Description, Content);
    };
  }
};

// A classifier that fails on a post gives no verdict of its own on it: the post counts as one
// that could not be examined, the posts after it are examined all the same, and the result
// pane's end says that the result is incomplete.
struct TFaultCase {
  const char* Name;
  QList<bool> Fails;  // one intro item each, in their order
  QStringList Result;
  int Unexamined;
};

const TFaultCase FaultCases[] = {
    {.Name = "NoneFails",
     .Fails = {false, false},
     .Result =
         QStringList{LikelyLabel + "소개 - H1 (S)", LikelyLabel + "소개 - H2 (S)", QString()} +
         Counts(2, 0) + QStringList{LikelyUsesTracker("Kim")},
     .Unexamined = 0},
    {.Name = "OneOfThreeFails",
     .Fails = {false, true, false},
     .Result = QStringList{LikelyLabel + "소개 - H1 (S)", LikelyLabel + "소개 - H3 (S)", QString(),
                           SuspectsFound(2), TrackersFound(0), ItemsUnexamined(1), QString(),
                           LikelyUsesTracker("Kim")},
     .Unexamined = 1},
    // Not one item examined: no verdict of nothing found either.
    {.Name = "EveryOneFails",
     .Fails = {true, true},
     .Result = {SuspectsFound(0), TrackersFound(0), ItemsUnexamined(2), QString(), NothingExamined},
     .Unexamined = 2},
};

class ClassifierFaultTest : public ScanEngineTest,
                            public testing::WithParamInterface<TFaultCase> {};

TEST_P(ClassifierFaultTest, LeavesTheItemUnexaminedAndTheResultIncomplete) {
  const TFaultCase& Case = GetParam();
  QByteArray List;
  for (qsizetype I = 0; I < Case.Fails.size(); ++I) List += IntroItem(I + 1, Case.Fails[I]);
  Service.ServePage(IntroList1, List);
  Tick({ciIntro});
  FailOnMarkedContent();
  Start(QStringLiteral("1"));

  EXPECT_EQ(ResultLines(), Case.Result);
  EXPECT_EQ(ProgressUnstamped().last(), Completed);
  ASSERT_TRUE(Events.End);
  EXPECT_EQ(Events.End->Kind, TScanEnd::Completed);
  EXPECT_EQ(Events.End->ItemsUnexamined, Case.Unexamined);
  EXPECT_EQ(Engine.ItemsUnexamined(), Case.Unexamined);
  EXPECT_EQ(Engine.ItemsExamined(), Case.Fails.size() - Case.Unexamined);
}

INSTANTIATE_TEST_SUITE_P(Engine, ClassifierFaultTest, testing::ValuesIn(FaultCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The operation on its own: a failure is no finding, and no count moves.
TEST_F(ScanEngineTest, InspectContentOnItsOwnRecordsNoFindingForAFailedItem) {
  FailOnMarkedContent();
  TrackerCount = SuspectCount = ThreatLevel = 0;
  Engine.InspectContent(QStringLiteral("<IMG SRC=//STATCOUNTER.COM/C.GIF> FAIL"),
                        QStringLiteral("d"),
                        QStringLiteral("<img src=//statcounter.com/c.gif> FAIL"));
  EXPECT_TRUE(Events.Findings.empty());
  EXPECT_EQ(TrackerCount + SuspectCount + ThreatLevel, 0);
  Engine.InspectContent(QStringLiteral("<IMG SRC=//STATCOUNTER.COM/C.GIF>"), QStringLiteral("d"),
                        QStringLiteral("<img src=//statcounter.com/c.gif>"));
  EXPECT_EQ(Events.Findings.size(), 1u);
  EXPECT_EQ(TrackerCount, 1);
}

// A page of a section that could not be read (no whole answer, or a 5xx) is named in the
// status pane where it happened and counted below the counts; a 404 is a page that is not
// there and is neither. Every case ticks the intro and the board; the intro has one list page
// of one plain item, the board one list page with a post seq=1 that holds a tracker.
struct TUnreadCase {
  const char* Name = "";
  std::function<void(TLoopbackService&)> Serve = {};
  QStringList IntroLines = {};  // status lines after the intro's start line
  QStringList BoardLines = {};  // status lines after the board's start line
  bool TrackerRead = true;
  int Unread = 0;
};

void PrintTo(const TUnreadCase& Case, std::ostream* Out) { *Out << Case.Name; }

const QByteArray IntroList2 = IntroListPath("1", 2);
const QByteArray IntroPage =
    "<span class=\"num none02\">Hi</span><span class=\"num none02\">12.01</span>"
    "<td id=main_content>hello</td>";
const QByteArray TrackerPost =
    "<b class=\"board-title\">Hello</b><i class=\"date-num\">12.03</i>\r\n"
    "<div id='main_content'><IMG SRC=//STATCOUNTER.COM/C.GIF></div>";
QByteArray BoardListOf(const QByteArray& Links) {
  return "<table class=\"board-list\">\r\n" + Links;
}
QByteArray Link(const QByteArray& Query) {
  return "<a href=\"board_view.asp?" + Query + "\">p</a>";
}
const QString Board = QStringLiteral("게시판");

// The board's list page links a post seq=9 before the post with the tracker; seq=9 is answered
// with Answer.
void ServePostBeforeTracker(TLoopbackService& Service, TCannedAnswer Answer) {
  Service.ServePage(BoardList1, BoardListOf(Link("seq=9") + Link("seq=1")));
  Service.Serve(BoardView("seq=9"), std::move(Answer));
}

const TUnreadCase UnreadCases[] = {
    {.Name = "NothingFails", .Serve = [](TLoopbackService&) {}},
    {.Name = "PostServerError",
     .Serve =
         [](TLoopbackService& Service) {
           ServePostBeforeTracker(Service, TCannedAnswer::Status(500));
         },
     .BoardLines = {PageUnread(Board, 500)},
     .Unread = 1},
    {.Name = "PostWithoutAnswer",
     .Serve =
         [](TLoopbackService& Service) {
           ServePostBeforeTracker(
               Service, TCannedAnswer::Page("x").WithFault(TCannedAnswer::CloseBeforeStatusLine));
         },
     .BoardLines = {PageUnread(Board, NoAnswer)},
     .Unread = 1},
    {.Name = "PostCutOff",
     .Serve =
         [](TLoopbackService& Service) {
           ServePostBeforeTracker(
               Service, TCannedAnswer::Page(TrackerPost).WithFault(TCannedAnswer::ShortBody));
         },
     .BoardLines = {PageUnread(Board, NoAnswer)},
     .Unread = 1},
    {.Name = "PostNotFoundIsNoFailure",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(BoardList1, BoardListOf(Link("seq=9") + Link("seq=1")));
         }},
    {// A link that cannot be sent whole is not sent cut short.
     .Name = "PostLinkWithNul",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(BoardList1,
                             BoardListOf(Link(QByteArray("seq=1\0x", 7)) + Link("seq=1")));
         },
     .BoardLines = {PageUnread(Board, NoAnswer)},
     .Unread = 1},
    {.Name = "LaterListPageServerError",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(IntroList1, IntroPage + "<td id=main_content></td>");
           Service.Serve(IntroList2, TCannedAnswer::Status(503));
         },
     .IntroLines = {PageUnread(QStringLiteral("소개"), 503)},
     .Unread = 1},
    {// The first list page keeps its one error line, and is counted.
     .Name = "FirstListPageServerError",
     .Serve =
         [](TLoopbackService& Service) { Service.Serve(BoardList1, TCannedAnswer::Status(502)); },
     .BoardLines = {Failed},
     .TrackerRead = false,
     .Unread = 1},
    {.Name = "FirstListPageNotFoundIsNotCounted",
     .Serve =
         [](TLoopbackService& Service) { Service.Serve(BoardList1, TCannedAnswer::Status(404)); },
     .BoardLines = {Failed},
     .TrackerRead = false},
    {.Name = "TwoSectionsFail",
     .Serve =
         [](TLoopbackService& Service) {
           Service.Serve(IntroList1, TCannedAnswer::Status(500));
           ServePostBeforeTracker(Service, TCannedAnswer::Status(500));
         },
     .IntroLines = {Failed},
     .BoardLines = {PageUnread(Board, 500)},
     .Unread = 2},
};

class UnreadPageTest : public testing::TestWithParam<TUnreadCase> {};

TEST_P(UnreadPageTest, IsNamedWhereItHappenedAndCountedBelowTheCounts) {
  const TUnreadCase& Case = GetParam();
  TEngineScan Scan;
  Scan.Tick({ciIntro, ciBoard});
  Scan.Service.ServePage(VerifyTid1, OwnerPage);
  Scan.Service.ServePage(IntroList1, IntroPage);
  Scan.Service.ServePage(BoardList1, BoardListOf(Link("seq=1")));
  Scan.Service.ServePage(BoardView("seq=1"), TrackerPost);
  Case.Serve(Scan.Service);
  Scan.Start(QStringLiteral("1"));

  QStringList Progress = {StartLine(), Verified, IntroStart};
  Progress << Case.IntroLines << BoardStart << Case.BoardLines << Completed;
  EXPECT_EQ(Scan.Progress(), PaneText(Stamped(Progress)));
  QStringList Result;
  if (Case.TrackerRead)
    Result << TrackerLabel + QStringLiteral("게시판 - Hello (12.03)") << QString();
  Result << SuspectsFound(0) << TrackersFound(Case.TrackerRead ? 1 : 0);
  if (Case.Unread > 0) Result << PagesUnread(Case.Unread);
  Result << QString() << (Case.TrackerRead ? UsesTracker(QStringLiteral("Kim")) : NoFinding.last());
  EXPECT_EQ(Scan.Result(), Result.join(QStringLiteral("\r\n")));
  EXPECT_EQ(Scan.Engine.UnreadablePages(), Case.Unread);
  // Each page counted is one reported, its line the one the status pane shows.
  ASSERT_EQ(Scan.Events.UnreadablePages.size(), static_cast<size_t>(Case.Unread));
  for (const TUnreadablePage& Page : Scan.Events.UnreadablePages)
    EXPECT_TRUE(Progress.contains(Page.Line)) << Page.Line.toStdString();
  // Nothing is sent that is not the page meant.
  EXPECT_EQ(Scan.Service.RequestCount(BoardView("seq=1")), Case.TrackerRead ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnreadPageTest, testing::ValuesIn(UnreadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A finding is stamped with the time its page arrived, not with the time its section's turn
// came: the board's post arrives while the intro's page is still held back, so the board's
// finding, written after the intro's, is the earlier of the two. The clock moves a second at
// every reading, so that the stamps tell the order of the readings.
TEST_F(ScanEngineTest, FindingIsStampedWhenItsPageArrived) {
  Engine.WallClock.Now = [Reading = FixedNow()]() mutable {
    Reading = Reading.addSecs(1);
    return Reading;
  };
  Tick({ciIntro, ciBoard});
  Service.Serve(IntroList1,
                TCannedAnswer::Page(IntroItem(1)).After(std::chrono::milliseconds(500)));
  Service.ServePage(BoardList1,
                    "<table class=\"board-list\">\r\n<a href=\"board_view.asp?seq=1\">p</a>\r\n");
  Service.ServePage(BoardViewPath("seq=1"),
                    "<b class=\"board-title\">P</b><div id='main_content'>x.src=1</div>");
  Start(QStringLiteral("1"));

  ASSERT_EQ(Events.Findings.size(), 2u) << Result().toStdString();
  const TScanFinding& Intro = Events.Findings[0];
  const TScanFinding& Board = Events.Findings[1];
  EXPECT_EQ(Intro.Section, QStringLiteral("소개"));
  EXPECT_EQ(Board.Section, QStringLiteral("게시판"));
  EXPECT_LT(Board.When, Intro.When);
  // Nothing the window shows moves: the classifier's findings carry no stamp in the pane.
  EXPECT_FALSE(Intro.Stamped || Board.Stamped);
}

// A section's first list page that cannot be read is reported as every such page is, with the
// section's error line as its line, so that it is counted and listed alike; one that is not
// there (a 404) is neither.
struct TFirstListPageCase {
  const char* Name;
  TCannedAnswer Answer;
  int Status;  // in the event; none when no event comes
  bool Reported;
};

const TFirstListPageCase FirstListPageCases[] = {
    {"ServerError", TCannedAnswer::Status(503), 503, true},
    {"NoAnswer", TCannedAnswer::Page("").WithFault(TCannedAnswer::CloseBeforeStatusLine), -1, true},
    {"NotThere", TCannedAnswer::Status(404), 0, false},
};

class FirstListPageTest : public ScanEngineTest,
                          public testing::WithParamInterface<TFirstListPageCase> {};

TEST_P(FirstListPageTest, ThatCannotBeReadIsAnUnreadablePage) {
  const TFirstListPageCase& Case = GetParam();
  Tick({ciIntro});
  Service.Serve(IntroList1, Case.Answer);
  Start(QStringLiteral("1"));

  EXPECT_EQ(ProgressUnstamped(),
            (QStringList{StartLine(), TidConfirmed("1", "Kim"), IntroStart, Failed, Completed}));
  ASSERT_EQ(Events.UnreadablePages.size(), Case.Reported ? 1u : 0u);
  ASSERT_TRUE(Events.End);
  EXPECT_EQ(Events.End->UnreadablePages, Case.Reported ? 1 : 0);
  if (!Case.Reported) return;
  const TUnreadablePage& Page = Events.UnreadablePages[0];
  EXPECT_EQ(Page.Line, Failed);
  EXPECT_EQ(Page.Status, Case.Status);
  EXPECT_EQ(Page.Section, QStringLiteral("소개"));
  EXPECT_TRUE(Page.Url.endsWith(QString::fromLatin1(IntroList1))) << Page.Url.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engine, FirstListPageTest, testing::ValuesIn(FirstListPageCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A scan's run of its steps, with a scripted tick counter: the engine on services of its own,
// the main site apart, only the home screen ticked unless a test ticks others, and nothing
// served but what a test serves (a 404 otherwise), so a ticked section ends at its first list
// page.
class ScanRunEngineTest : public testing::Test, public TEngineScan {
 protected:
  std::deque<uint32_t> Ticks;

  ScanRunEngineTest() : TEngineScan({.SeparateMainSite = true}) {
    Engine.TickCounter = [this] {
      if (Ticks.empty()) return 1000u;  // no time passes
      const uint32_t Next = Ticks.front();
      Ticks.pop_front();
      return Next;
    };
    Tick({ciHomeScreen});
  }
};

const QByteArray IntroPath = IntroListPath("123", 1).chopped(1);
const QString ConfirmedKim = TidConfirmed(QStringLiteral("123"), QStringLiteral("Kim"));

TEST_F(ScanRunEngineTest, ElapsedTimeFromTheTickCounter) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Tick({});
  struct {
    uint32_t StartTick;
    uint32_t EndTick;
    const char* DecimalSeparator;
    const char* Seconds;
  } const Cases[] = {
      {100, 100, ".", "0.000"},
      {0, 754, ",", "0,754"},
      {0xFFFFFF00u, 0x000002EAu, ".", "1.002"},  // the counter wrapped in between
      {0, 123456789, ".", "123456.789"},         // no digit grouping
      {1, 0, ".", "4294967.295"},                // a whole turn less one
  };
  for (const auto& Case : Cases) {
    Ticks = {Case.StartTick, Case.EndTick};
    Engine.WallClock.DecimalSeparator = QString::fromLatin1(Case.DecimalSeparator);
    Start(QStringLiteral("123"));
    EXPECT_EQ(ProgressUnstamped().value(2), CompletedIn(QString::fromLatin1(Case.Seconds)));
  }
}

TEST_F(ScanRunEngineTest, SectionsRunInTheirFixedOrder) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Tick({ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
  Start(QStringLiteral("123"));
  QStringList Expected = {StartLine(), ConfirmedKim};
  for (const QString& Section : SectionStarts) Expected << Section << Failed;
  EXPECT_EQ(ProgressUnstamped(), Expected + QStringList{CompletedIn(QStringLiteral("0.000"))});
  EXPECT_EQ(ResultLines(),
            QStringList({SuspectsFound(0), TrackersFound(0), QString(), NothingFound}));
}

TEST_F(ScanRunEngineTest, StopDuringTheLastTickedSection) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  MiniHome.ServePage(IntroPath + "1", IntroListPage(2, "plain"));
  Tick({ciIntro});
  // Clicked while the first list page is on its way; handled between list pages.
  MiniHome.OnRequest([this](const TRecordedRequest& Request) {
    if (Request.Target == IntroPath + "1") {
      PostStop();
    }
  });
  Start(QStringLiteral("123"));
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), ConfirmedKim, SectionStarts[0], Stopped}));
  EXPECT_EQ(ResultLines(), QStringList());
  ExpectIdle();
}

// The engine's operations on their own wait for their task as a scan does; one whose task
// throws ends all the same, and its caller gets the exception, the session for the call gone.
TEST_F(ScanEngineTest, OperationWhoseTaskThrowsGivesItsCallerTheException) {
  const struct {
    const char* Name;
    std::function<void(TScanEngine&)> Operation;
    QByteArray Page;
  } Cases[] = {
      {"ScanSection",
       [](TScanEngine& Engine) { Engine.ScanSection(ciIntro, QStringLiteral("1"), 20); },
       IntroList1},
      {"VerifyTarget",
       [](TScanEngine& Engine) {
         QString Owner;
         Engine.VerifyTarget(Owner, QStringLiteral("1"));
       },
       VerifyTid1},
      {"ResolveDomain",
       [](TScanEngine& Engine) {
         QString TID;
         Engine.ResolveDomain(TID, QStringLiteral("my.home"));
       },
       "/my.home"},
  };
  Engine.PageFetch = FetchThenThrow;
  Service.Serve(IntroList1, TCannedAnswer::Page(IntroItem(1)).InPieces(3, 30ms));
  Service.Serve("/my.home", TCannedAnswer::Page("?tid=1&").InPieces(3, 30ms));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Service.ClearRequests();
    EXPECT_THROW(Case.Operation(Engine), std::runtime_error);
    EXPECT_EQ(Service.RequestTargets(), QList<QByteArray>{Case.Page});
    ExpectIdle();
  }
}

// A crawl that fails while another section's pages are still on their way: the other crawl is
// ended, aborted, before the scan lets the failure go on to its caller, so that nothing runs on
// in a crawl that is gone (the sanitizer build would see it), and the next scan runs alike.
TEST_F(ScanEngineTest, CrawlThatThrowsBesideAnotherEndsItBeforeTheFailureGoesOn) {
  Engine.MaxTransfers = 6;
  Tick({ciIntro, ciBoard});
  Service.Serve(IntroList1, TCannedAnswer::Page(IntroItem(1)).InPieces(3, 30ms));
  Service.Serve(BoardList1, TCannedAnswer::Page("<table></table>").After(400ms));
  Engine.PageFetch = [](THttpSession& Session, QString Url,
                        TQueuePlace Place) -> QCoro::Task<TPageResult> {
    const bool Fails = Url.contains(QLatin1StringView(IntroList1));
    TPageResult Page = co_await FetchPageAsync(Session, std::move(Url), {}, {}, Place);
    if (Fails) throw std::runtime_error("intro list");
    co_return Page;
  };
  EXPECT_THROW(Start(QStringLiteral("1")), std::runtime_error);
  Engine.End();
  ExpectIdle();
  EXPECT_TRUE(Service.RequestTargets().contains(BoardList1));

  Engine.PageFetch = SessionPageFetch();
  Start(QStringLiteral("1"));
  ASSERT_TRUE(Events.End.has_value());
  EXPECT_EQ(Events.End->Kind, TScanEnd::Completed);
  EXPECT_EQ(Events.End->Suspects, 1);
  ExpectIdle();
}

// RunToEnd, the wait every scan and operation goes through: a task that throws has ended as
// one that returns has, whether it threw before it first waited, once the event loop had run it
// on, or after its wait was cut short (the abort meant for that case then made it end).
QCoro::Task<int> ThrowAfter(int Waits, const bool& Aborted) {
  for (int I = 0; I < Waits && !Aborted; ++I) co_await QCoro::sleepFor(5ms);
  throw std::runtime_error("task");
}

// What Run threw, as its text; empty when it threw nothing.
std::string ThrownBy(const std::function<void()>& Run) {
  try {
    Run();
  } catch (const std::exception& Failure) {
    return Failure.what();
  }
  return {};
}

TEST(RunToEndTest, GivesTheCallerWhatTheTaskThrew) {
  const struct {
    const char* Name;
    int Waits;
    bool LoopEndedEarly;
  } Cases[] = {
      {"BeforeItsFirstWait", 0, false},
      {"AfterWaiting", 3, false},
      {"AfterItsLoopWasEnded", 1000, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    bool Aborted = false;
    std::string Thrown;
    const auto Wait = [&] {
      if (Case.LoopEndedEarly) QTimer::singleShot(10ms, [] { QCoreApplication::exit(); });
      Thrown =
          ThrownBy([&] { RunToEnd(ThrowAfter(Case.Waits, Aborted), [&] { Aborted = true; }); });
    };
    if (Case.LoopEndedEarly) {
      // Only an application loop clears the exit for the loops that come after it.
      QTimer::singleShot(0, Wait);
      QCoreApplication::exec();
    } else {
      Wait();
    }
    EXPECT_EQ(Thrown, "task");
    EXPECT_EQ(Aborted, Case.LoopEndedEarly);
  }
  // A task without a value, the same.
  const auto Throws = []() -> QCoro::Task<> {
    co_await QCoro::sleepFor(1ms);
    throw std::logic_error("void task");
  };
  EXPECT_EQ(ThrownBy([&] { RunToEnd(Throws(), [] {}); }), "void task");
}

}  // namespace

// The system clock reads its zone once and adds the zone's offset to UTC at each reading: its
// stamps are the C library's local time at every instant, on both sides of a change to and from
// summer time, and carry the offset of that instant.
TEST(WallClockTest, IsLocalTimeOnBothSidesOfASummerTimeChange) {
  struct {
    const char* Zone;
    QDateTime Utc;
    QString Stamp;
    int Offset;
  } const Cases[] = {
      {"Europe/Berlin", QDateTime(QDate(2021, 3, 28), QTime(0, 59, 59), QTimeZone::utc()),
       "[2021/03/28 01:59:59] ", 3600},
      {"Europe/Berlin", QDateTime(QDate(2021, 3, 28), QTime(1, 0, 0), QTimeZone::utc()),
       "[2021/03/28 03:00:00] ", 7200},
      {"Europe/Berlin", QDateTime(QDate(2021, 10, 31), QTime(0, 59, 59), QTimeZone::utc()),
       "[2021/10/31 02:59:59] ", 7200},
      {"Europe/Berlin", QDateTime(QDate(2021, 10, 31), QTime(1, 0, 0), QTimeZone::utc()),
       "[2021/10/31 02:00:00] ", 3600},
      {"Asia/Seoul", QDateTime(QDate(2009, 1, 28), QTime(5, 3, 5), QTimeZone::utc()),
       "[2009/01/28 14:03:05] ", 9 * 3600},
  };
  const std::optional<QByteArray> SavedZone =
      qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Stamp.toStdString());
    qputenv("TZ", Case.Zone);
    tzset();
    const QDateTime Utc = Case.Utc;
    const QDateTime Local = ZoneTime(QTimeZone::systemTimeZone(), [Utc] { return Utc; })();
    const TWallClock Clock{{}, QStringLiteral("/"), QStringLiteral(":"), QStringLiteral(".")};
    EXPECT_EQ(TimeStamp(Clock, Local), Case.Stamp);
    EXPECT_EQ(Local.offsetFromUtc(), Case.Offset);
    EXPECT_EQ(Local, Utc);
    const QDateTime Library = Utc.toLocalTime();
    EXPECT_EQ(TimeStamp(Clock, Library), Case.Stamp);
    // The clock the engine is made with reads the same zone.
    const QDateTime Now = TWallClock::System().Now();
    EXPECT_EQ(Now.offsetFromUtc(), Now.toLocalTime().offsetFromUtc());
  }
  if (SavedZone) {
    qputenv("TZ", *SavedZone);
  } else {
    qunsetenv("TZ");
  }
  tzset();
}
