#include <gtest/gtest.h>

#include <QMetaObject>
#include <functional>

#include "support/ScanWindow.h"
#include "support/ServicePaths.h"

// How failures show in the window across the steps of a scan: a section that cannot start
// leaves the next one to run, a post that cannot be fetched leaves no trace, and whichever
// way a scan ends the window is idle again and the next scan runs as the first did.

namespace {

const QByteArray VerifyTid1 = VerifyPath + "1";
const QByteArray IntroList1 = IntroListPath("1", 1);
const QByteArray BoardList1 = BoardListPath("1", 1);
const QByteArray DiaryList1 = DiaryListPath("1", 1);

QByteArray BoardView(const QByteArray& Query) { return BoardViewPath(Query); }
QByteArray DiaryDay(const QByteArray& Day) { return DiaryDayPath("1", Day); }

const QString Verified = TidConfirmed(QStringLiteral("1"), QStringLiteral("Kim"));

// The window against one loopback service that plays both hosts, where TID 1 is Kim's, with
// only the given check items ticked.
struct TVerifiedWindow : TScanWindow {
  explicit TVerifiedWindow(const QList<TCheckItem>& Ticked) {
    Tick(Ticked);
    Service.ServePage(VerifyTid1, OwnerPage);
  }
};

TEST(FailurePath, SectionWhoseFirstPageFailsWritesTheErrorAndTheNextSectionRuns) {
  TVerifiedWindow Scan({ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
  // One page at a time, the requests come in the order of the sections.
  Scan.Form.MaxTransfers = 1;
  Scan.Start(QStringLiteral("1"));

  EXPECT_EQ(Scan.Progress(),
            PaneText(Stamped({StartLine(), Verified, IntroStart, Failed, DiaryStart, Failed,
                              PhotoAlbumStart, Failed, BoardStart, Failed, Completed})));
  EXPECT_EQ(Scan.Result(), NoFinding.join(QStringLiteral("\r\n")));
  // A section asks for nothing more once its first list page has failed.
  EXPECT_EQ(Scan.Service.RequestTargets(),
            (QList<QByteArray>{VerifyTid1, IntroList1, DiaryMainPath("1"), DiaryList1,
                               PhotoMainPath("1"), PhotoListPath("1", 1), BoardList1}));
  Scan.ExpectIdle();
}

TEST(FailurePath, PostsWhosePagesCannotBeFetchedAreSkippedWithoutALine) {
  TVerifiedWindow Scan({ciDiary, ciBoard});
  Scan.Service.ServePage(DiaryList1,
                         "<div class=\"diary-wrap\">"
                         "<a href=\"x.asp?list_type=1&toyearmonday=20081201#e\">gone</a>\r\n"
                         "<a href=\"x.asp?list_type=1&toyearmonday=20081202#e\">here</a>\r\n"
                         "</div>");
  Scan.Service.ServePage(DiaryDay("20081202"),
                         "<em class=\"now-date\">2008.12.02</em><span>TUE</span> night <br>\r\n"
                         "<div id=main_content>STATCOUNTER.COM</div>");
  Scan.Service.ServePage(BoardList1,
                         "<table class=\"board-list\">\r\n"
                         "<a href=\"board_view.asp?seq=1\">gone</a>\r\n"
                         "<a href=\"board_view.asp?seq=2\">here</a>\r\n");
  Scan.Service.ServePage(BoardView("seq=2"),
                         "<b class=\"board-title\">Hello</b><i class=\"date-num\">12.03</i>\r\n"
                         "<div id='main_content'>STATCOUNTER.COM</div>");
  Scan.Start(QStringLiteral("1"));

  EXPECT_EQ(Scan.Progress(),
            PaneText(Stamped({StartLine(), Verified, DiaryStart, BoardStart, Completed})));
  EXPECT_EQ(Scan.Result(), QStringList({TrackerLabel + QStringLiteral("다이어리 - 2008.12.02 "
                                                                      "(2008.12.02night)"),
                                        TrackerLabel + QStringLiteral("게시판 - Hello (12.03)"),
                                        QString(), SuspectsFound(0), TrackersFound(2), QString(),
                                        UsesTracker(QStringLiteral("Kim"))})
                               .join(QStringLiteral("\r\n")));
  // Both missing pages were asked for once and then passed over.
  EXPECT_EQ(Scan.Service.RequestCount(DiaryDay("20081201")), 1);
  EXPECT_EQ(Scan.Service.RequestCount(BoardView("seq=1")), 1);
  Scan.ExpectIdle();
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
    "<div id='main_content'>STATCOUNTER.COM</div>";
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
  TVerifiedWindow Scan({ciIntro, ciBoard});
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
  EXPECT_EQ(Scan.Form.UnreadablePages(), Case.Unread);
  // Nothing is sent that is not the page meant.
  EXPECT_EQ(Scan.Service.RequestCount(BoardView("seq=1")), Case.TrackerRead ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnreadPageTest, testing::ValuesIn(UnreadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A verdict is given only over what was examined: where not one item could be read because
// pages failed (the first list page of each section, and the diary's and the photo album's
// main pages), the last line says that nothing could be judged. A page that is not there is an
// answer, and a finding of the home screen stays a finding.
TEST(FailurePath, VerdictOverNothingExaminedSaysSo) {
  const QByteArray FlashPreview =
      OwnerPage + "<a id=\"PreViewWindow\" href=\"#\"><embed src=\"a.swf\"></a>";
  const struct {
    const char* Name;
    TCannedAnswer SectionPages;
    QByteArray VerifyPage;
    QStringList Result;
  } Cases[] = {
      {"EveryPageFails",
       TCannedAnswer::Status(503),
       OwnerPage,
       {SuspectsFound(0), TrackersFound(0), PagesUnread(6), QString(), NothingExamined}},
      {"NoPageAnswers",
       TCannedAnswer::Page("x").WithFault(TCannedAnswer::CloseBeforeStatusLine),
       OwnerPage,
       {SuspectsFound(0), TrackersFound(0), PagesUnread(6), QString(), NothingExamined}},
      {"NoPageIsThere", TCannedAnswer::Status(404), OwnerPage, NoFinding},
      {"HomeScreenFindingStays",
       TCannedAnswer::Status(503),
       FlashPreview,
       {Stamp + HomeFinding, QString(), SuspectsFound(1), TrackersFound(0), PagesUnread(6),
        QString(), PossiblyUsesTracker(QStringLiteral("Kim"))}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const int Transfers : {1, 6}) {
      TVerifiedWindow Scan({ciHomeScreen, ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
      Scan.Form.MaxTransfers = Transfers;
      Scan.Service.SetFallback(Case.SectionPages);
      Scan.Service.ServePage(VerifyTid1, Case.VerifyPage);
      Scan.Start(QStringLiteral("1"));
      EXPECT_EQ(Scan.ResultLines(), Case.Result) << Transfers;
      EXPECT_EQ(Scan.ProgressUnstamped().last(), Completed);
      EXPECT_EQ(Scan.Form.ProgressBar_Scan->value(), Scan.Form.ProgressBar_Scan->maximum());
    }
  }
}

// With no check item ticked there is nothing to look at: the scan does not start, one line
// says what is missing, nothing is sent, and the panes keep nothing of the scan before.
TEST(FailurePath, NothingTickedStartsNoScan) {
  TVerifiedWindow Scan({ciIntro});
  Scan.Start(QStringLiteral("1"));
  ASSERT_FALSE(Scan.Result().isEmpty());
  Scan.Tick({});
  Scan.Service.ClearRequests();
  for (const bool Domain : {false, true}) {
    Scan.Start(QStringLiteral("1"), Domain);
    EXPECT_EQ(Scan.Progress(), PaneText(Stamped({NoItemChecked})));
    EXPECT_EQ(Scan.Result(), QString());
    EXPECT_EQ(Scan.Service.RequestTargets(), QList<QByteArray>{});
    Scan.ExpectIdle();
  }
}

const TCannedAnswer Owner = TCannedAnswer::Page(OwnerPage);

struct TEndCase {
  const char* Name = "";
  QString Target = {};
  bool Domain = false;
  TCannedAnswer VerifyAnswer = Owner;
  bool ClickStop = false;  // Stop is clicked before the scan, and handled at its first pause
  QStringList Progress = {};
};

void PrintTo(const TEndCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TEndCase EndCases[] = {
    {.Name = "EmptyTarget"},
    {.Name = "RefusedDomain",
     .Target = "nobody",
     .Domain = true,
     .Progress = {StartLine(), InvalidDomain}},
    {.Name = "InvalidTid",
     .Target = "1",
     .VerifyAnswer = TCannedAnswer::Status(404),
     .Progress = {StartLine(), InvalidTid}},
    {.Name = "ServerError",
     .Target = "1",
     .VerifyAnswer = TCannedAnswer::Status(500),
     .Progress = {StartLine(), ServerError(500)}},
    {.Name = "Blocked",
     .Target = "1",
     .VerifyAnswer = TCannedAnswer::Redirect("/blocked"),
     .Progress = {StartLine(), Blocked}},
    {.Name = "Stopped",
     .Target = "1",
     .ClickStop = true,
     .Progress = {StartLine(), Verified, Stopped}},
    {.Name = "SectionFailed",
     .Target = "1",
     .Progress = {StartLine(), Verified, IntroStart, Failed, Completed}},
};

class ScanEndTest : public testing::TestWithParam<TEndCase> {};

TEST_P(ScanEndTest, LeavesTheWindowIdleAndTheNextScanRunsAlike) {
  const TEndCase& Case = GetParam();
  TVerifiedWindow Scan({ciIntro});
  Scan.Service.Serve(VerifyTid1, Case.VerifyAnswer);
  for (int Run = 0; Run < 2; ++Run) {
    SCOPED_TRACE(Run);
    if (Case.ClickStop)
      QMetaObject::invokeMethod(Scan.Form.Button_Stop, "click", Qt::QueuedConnection);
    Scan.Start(Case.Target, Case.Domain);
    EXPECT_EQ(Scan.Progress(), PaneText(Stamped(Case.Progress)));
    Scan.ExpectIdle();
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, ScanEndTest, testing::ValuesIn(EndCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
