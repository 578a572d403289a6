#include <gtest/gtest.h>

#include <QDateTime>
#include <QMetaObject>
#include <functional>

#include "LoopbackService.h"
#include "QtPrinters.h"
#include "Unit1.h"

// How failures show in the window across the steps of a scan: a section that cannot start
// leaves the next one to run, a post that cannot be fetched leaves no trace, and whichever
// way a scan ends the window is idle again and the next scan runs as the first did.

inline void PrintTo(const QByteArray& Bytes, std::ostream* Out) {
  *Out << '"' << Bytes.toStdString() << '"';
}

namespace {

const QString Stamp = QStringLiteral("[2009-01-28 14:03:05] ");
const QByteArray VerifyPath = "/pims/main/pims_main4.asp?urlstr=&tid=1";
const QByteArray OwnerPage = "<script>parent.document.title = \"Kim: mini\";</script>";
const QByteArray IntroList1 = "/pims/profile/i_profile_list.asp?tid=1&cpage=1";
const QByteArray BoardList1 =
    "/pims/board/general/board_list.asp?board_no=0&urlstr=visi&tid=1&cpage=1";
const QByteArray DiaryList1 =
    "/pims/diary5/mydiary/diary5_mydiary_list.asp?list_type=1&folder_no=0&tid=1&cpage=1";

QByteArray BoardView(const QByteArray& Query) {
  return "/pims/board/general/board_view.asp?" + Query;
}
QByteArray DiaryDay(const QByteArray& Day) {
  return "/pims/diary5/mydiary/diary5_mydiary_itemview.asp?list_type=1&folder_no=0&toyearmonday=" +
         Day + "&tid=1";
}

const QString Verified = QStringLiteral("TID 확인 - 1: Kim");
const QString Completed = QStringLiteral("검사 완료 - 소요시간: 0.000초");
const QString Failed = QStringLiteral("오류 발생.");
const QStringList NoFinding = {
    QStringLiteral("0개의 의심스러운 항목이 발견되었습니다."),
    QStringLiteral("0개의 방문자 추적기가 발견되었습니다."), QString(),
    QStringLiteral("알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다.")};

// The window against one loopback service that plays both hosts; every page not served is a
// 404, and the clock is fixed.
struct TScanWindow {
  TLoopbackService Service;
  TMainForm Form;

  explicit TScanWindow(std::initializer_list<TCheckItem> Ticked)
      : Form(TServiceHosts{Service.Address(), Service.Address()}) {
    Form.WallClock = {[] { return QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5)); },
                      QStringLiteral("-"), QStringLiteral(":"), QStringLiteral(".")};
    Form.TickCounter = [] { return 0u; };
    for (int I = 0; I < Form.CheckListBox_Options->count(); ++I)
      Form.CheckListBox_Options->item(I)->setCheckState(Qt::Unchecked);
    for (const TCheckItem Item : Ticked)
      Form.CheckListBox_Options->item(Item)->setCheckState(Qt::Checked);
    Service.ServePage(VerifyPath, OwnerPage);
  }

  void Run(const QString& Target, bool Domain = false) {
    (Domain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
    Form.Edit_Target->setText(Target);
    Form.Button_ScanClick();
  }

  QString Progress() const { return Form.Memo_Progress->Text(); }
  QString Result() const { return Form.Memo_Result->Text(); }
};

QString Stamped(const QStringList& Lines) {
  QStringList Out;
  for (const QString& Line : Lines) Out << Stamp + Line;
  return Out.join(QStringLiteral("\r\n"));
}

void ExpectIdle(const TMainForm& Form) {
  EXPECT_FALSE(Form.IsScanning());
  EXPECT_TRUE(Form.Button_Scan->isEnabled());
  EXPECT_FALSE(Form.Button_Stop->isEnabled());
  EXPECT_TRUE(Form.Edit_Target->isEnabled());
}

TEST(FailurePath, SectionWhoseFirstPageFailsWritesTheErrorAndTheNextSectionRuns) {
  TScanWindow Scan({ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
  Scan.Run(QStringLiteral("1"));

  EXPECT_EQ(Scan.Progress(),
            Stamped({QStringLiteral("검사 시작 - 표준"), Verified, QStringLiteral("소개 검사중..."),
                     Failed, QStringLiteral("다이어리 검사중..."), Failed,
                     QStringLiteral("사진첩 검사중..."), Failed, QStringLiteral("게시판 검사중..."),
                     Failed, Completed}));
  EXPECT_EQ(Scan.Result(), NoFinding.join(QStringLiteral("\r\n")));
  // A section asks for nothing more once its first list page has failed.
  EXPECT_EQ(
      Scan.Service.RequestTargets(),
      (QList<QByteArray>{VerifyPath, IntroList1, "/pims/main/pims_diary.asp?urlstr=diar&tid=1",
                         DiaryList1, "/pims/main/pims_photo.asp?urlstr=phot&tid=1",
                         "/pims/board/image/imgbrd_list.asp?urlstr=phot&list_type=0&"
                         "board_no=0&tid=1&cpage=1",
                         BoardList1}));
  ExpectIdle(Scan.Form);
}

TEST(FailurePath, PostsWhosePagesCannotBeFetchedAreSkippedWithoutALine) {
  TScanWindow Scan({ciDiary, ciBoard});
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
  Scan.Run(QStringLiteral("1"));

  EXPECT_EQ(Scan.Progress(), Stamped({QStringLiteral("검사 시작 - 표준"), Verified,
                                      QStringLiteral("다이어리 검사중..."),
                                      QStringLiteral("게시판 검사중..."), Completed}));
  EXPECT_EQ(Scan.Result(),
            QStringList({QStringLiteral("[http://statcounter.com] 다이어리 - 2008.12.02 "
                                        "(2008.12.02night)"),
                         QStringLiteral("[http://statcounter.com] 게시판 - Hello (12.03)"),
                         QString(), QStringLiteral("0개의 의심스러운 항목이 발견되었습니다."),
                         QStringLiteral("2개의 방문자 추적기가 발견되었습니다."), QString(),
                         QStringLiteral("경고: Kim은(는) 방문자 추적기를 사용하고 있습니다!")})
                .join(QStringLiteral("\r\n")));
  // Both missing pages were asked for once and then passed over.
  EXPECT_EQ(Scan.Service.RequestCount(DiaryDay("20081201")), 1);
  EXPECT_EQ(Scan.Service.RequestCount(BoardView("seq=1")), 1);
  ExpectIdle(Scan.Form);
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

const QByteArray IntroList2 = "/pims/profile/i_profile_list.asp?tid=1&cpage=2";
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
const QString BoardUnread = QStringLiteral("페이지를 가져오지 못함 - 게시판 (%1)");

const TUnreadCase UnreadCases[] = {
    {.Name = "NothingFails", .Serve = [](TLoopbackService&) {}},
    {.Name = "PostServerError",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(BoardList1, BoardListOf(Link("seq=9") + Link("seq=1")));
           Service.Serve(BoardView("seq=9"), TCannedAnswer::Status(500));
         },
     .BoardLines = {BoardUnread.arg(500)},
     .Unread = 1},
    {.Name = "PostWithoutAnswer",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(BoardList1, BoardListOf(Link("seq=9") + Link("seq=1")));
           Service.Serve(BoardView("seq=9"),
                         TCannedAnswer::Page("x").WithFault(TCannedAnswer::CloseBeforeStatusLine));
         },
     .BoardLines = {BoardUnread.arg(QStringLiteral("응답 없음"))},
     .Unread = 1},
    {.Name = "PostCutOff",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(BoardList1, BoardListOf(Link("seq=9") + Link("seq=1")));
           Service.Serve(BoardView("seq=9"),
                         TCannedAnswer::Page(TrackerPost).WithFault(TCannedAnswer::ShortBody));
         },
     .BoardLines = {BoardUnread.arg(QStringLiteral("응답 없음"))},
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
     .BoardLines = {BoardUnread.arg(QStringLiteral("응답 없음"))},
     .Unread = 1},
    {.Name = "LaterListPageServerError",
     .Serve =
         [](TLoopbackService& Service) {
           Service.ServePage(IntroList1, IntroPage + "<td id=main_content></td>");
           Service.Serve(IntroList2, TCannedAnswer::Status(503));
         },
     .IntroLines = {QStringLiteral("페이지를 가져오지 못함 - 소개 (503)")},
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
           Service.ServePage(BoardList1, BoardListOf(Link("seq=9") + Link("seq=1")));
           Service.Serve(BoardView("seq=9"), TCannedAnswer::Status(500));
         },
     .IntroLines = {Failed},
     .BoardLines = {BoardUnread.arg(500)},
     .Unread = 2},
};

class UnreadPageTest : public testing::TestWithParam<TUnreadCase> {};

TEST_P(UnreadPageTest, IsNamedWhereItHappenedAndCountedBelowTheCounts) {
  const TUnreadCase& Case = GetParam();
  TScanWindow Scan({ciIntro, ciBoard});
  Scan.Service.ServePage(IntroList1, IntroPage);
  Scan.Service.ServePage(BoardList1, BoardListOf(Link("seq=1")));
  Scan.Service.ServePage(BoardView("seq=1"), TrackerPost);
  Case.Serve(Scan.Service);
  Scan.Run(QStringLiteral("1"));

  QStringList Progress = {QStringLiteral("검사 시작 - 표준"), Verified,
                          QStringLiteral("소개 검사중...")};
  Progress << Case.IntroLines << QStringLiteral("게시판 검사중...") << Case.BoardLines << Completed;
  EXPECT_EQ(Scan.Progress(), Stamped(Progress));
  QStringList Result;
  if (Case.TrackerRead)
    Result << QStringLiteral("[http://statcounter.com] 게시판 - Hello (12.03)") << QString();
  Result << QStringLiteral("0개의 의심스러운 항목이 발견되었습니다.")
         << QStringLiteral("%1개의 방문자 추적기가 발견되었습니다.").arg(Case.TrackerRead ? 1 : 0);
  if (Case.Unread > 0)
    Result << QStringLiteral("%1개의 페이지를 가져오지 못해 검사 결과가 완전하지 않습니다.")
                  .arg(Case.Unread);
  Result << QString()
         << (Case.TrackerRead ? QStringLiteral("경고: Kim은(는) 방문자 추적기를 사용하고 있습니다!")
                              : NoFinding.last());
  EXPECT_EQ(Scan.Result(), Result.join(QStringLiteral("\r\n")));
  EXPECT_EQ(Scan.Form.UnreadablePages(), Case.Unread);
  // Nothing is sent that is not the page meant.
  EXPECT_EQ(Scan.Service.RequestCount(BoardView("seq=1")), Case.TrackerRead ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, UnreadPageTest, testing::ValuesIn(UnreadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct TEndCase {
  const char* Name;
  QString Target;
  bool Domain;
  TCannedAnswer VerifyAnswer;
  bool ClickStop;  // Stop is clicked before the scan, and handled at its first pause
  QStringList Progress;
};

void PrintTo(const TEndCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TCannedAnswer Owner = TCannedAnswer::Page(OwnerPage);

const TEndCase EndCases[] = {
    {"EmptyTarget", QString(), false, Owner, false, {}},
    {"RefusedDomain",
     QStringLiteral("nobody"),
     true,
     Owner,
     false,
     {QStringLiteral("검사 시작 - 표준"), QStringLiteral("검사 취소 - 올바르지 않은 도메인")}},
    {"InvalidTid",
     QStringLiteral("1"),
     false,
     TCannedAnswer::Status(404),
     false,
     {QStringLiteral("검사 시작 - 표준"), QStringLiteral("검사 취소 - 올바르지 않은 TID")}},
    {"ServerError",
     QStringLiteral("1"),
     false,
     TCannedAnswer::Status(500),
     false,
     {QStringLiteral("검사 시작 - 표준"), QStringLiteral("검사 취소 - 서버 오류 (500)")}},
    {"Blocked",
     QStringLiteral("1"),
     false,
     TCannedAnswer::Redirect("/blocked"),
     false,
     {QStringLiteral("검사 시작 - 표준"), QStringLiteral("검사 취소 - 접근 차단됨")}},
    {"Stopped",
     QStringLiteral("1"),
     false,
     Owner,
     true,
     {QStringLiteral("검사 시작 - 표준"), Verified, QStringLiteral("검사 중단")}},
    {"SectionFailed",
     QStringLiteral("1"),
     false,
     Owner,
     false,
     {QStringLiteral("검사 시작 - 표준"), Verified, QStringLiteral("소개 검사중..."), Failed,
      Completed}},
};

class ScanEndTest : public testing::TestWithParam<TEndCase> {};

TEST_P(ScanEndTest, LeavesTheWindowIdleAndTheNextScanRunsAlike) {
  const TEndCase& Case = GetParam();
  TScanWindow Scan({ciIntro});
  Scan.Service.Serve(VerifyPath, Case.VerifyAnswer);
  for (int Run = 0; Run < 2; ++Run) {
    SCOPED_TRACE(Run);
    if (Case.ClickStop)
      QMetaObject::invokeMethod(Scan.Form.Button_Stop, "click", Qt::QueuedConnection);
    Scan.Run(Case.Target, Case.Domain);
    EXPECT_EQ(Scan.Progress(), Stamped(Case.Progress));
    ExpectIdle(Scan.Form);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, ScanEndTest, testing::ValuesIn(EndCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
