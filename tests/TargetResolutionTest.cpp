#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "LoopbackService.h"
#include "QtPrinters.h"
#include "ScanState.h"
#include "Unit1.h"

namespace {

const QString Stamp = QStringLiteral("[2009/01/28 14:03:05] ");
const QByteArray VerifyPath = "/pims/main/pims_main4.asp?urlstr=&tid=";
const QByteArray OwnerPage =
    "<script>parent.document.title = \"\xC8\xAB\xB1\xE6\xB5\xBF: mini\";</script>";

using TPages = std::vector<std::pair<QByteArray, TCannedAnswer>>;

struct TResolutionCase {
  const char* Name = "";
  bool Domain = false;  // the target is a personal domain, not a TID
  QString Target = {};
  TPages MainSitePages = {};
  TPages MiniHomePages = {};
  bool HomeScreenTicked = false;
  QStringList Progress = {};  // each line carries the stamp
  QStringList Result = {};    // as they stand
  int32_t Level = 0;
  int32_t Suspects = 0;
  QList<QByteArray> MainSiteRequests = {};
};

const QStringList Completed = {QStringLiteral("검사 완료 - 소요시간: 0.000초")};
const QStringList NoFinding = {
    QStringLiteral("0개의 의심스러운 항목이 발견되었습니다."),
    QStringLiteral("0개의 방문자 추적기가 발견되었습니다."), QString(),
    QStringLiteral("알려진 방문자 추적기나 의심스러운 항목이 발견되지 않았습니다.")};

QStringList Stamped(const QStringList& Lines) {
  QStringList Result;
  for (const QString& Line : Lines) Result.append(Stamp + Line);
  return Result;
}

// The window, pointed at two services of its own, with a fixed clock and only the home screen
// left among the check items (the sections are other tests' business).
struct TScan {
  TLoopbackService MainSite;
  TLoopbackService MiniHome;
  TMainForm Form;

  // MiniHomeHost: where the window looks for mini-homepages, when not at MiniHome.
  explicit TScan(bool HomeScreenTicked, const QString& MiniHomeHost = {})
      : Form(TServiceHosts{MainSite.Address(),
                           MiniHomeHost.isEmpty() ? MiniHome.Address() : MiniHomeHost}) {
    Form.WallClock.Now = [] { return QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5)); };
    Form.WallClock.DateSeparator = QStringLiteral("/");
    Form.WallClock.TimeSeparator = QStringLiteral(":");
    Form.WallClock.DecimalSeparator = QStringLiteral(".");
    Form.TickCounter = [] { return 7u; };
    for (int I = 0; I < Form.CheckListBox_Options->count(); ++I)
      Form.CheckListBox_Options->item(I)->setCheckState(I == 0 && HomeScreenTicked ? Qt::Checked
                                                                                   : Qt::Unchecked);
  }

  void Run(bool Domain, const QString& Target) {
    Form.Edit_Target->setText(Target);
    (Domain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
    Form.Button_Scan->click();
  }
};

class ResolutionCaseTest : public testing::TestWithParam<TResolutionCase> {};

TEST_P(ResolutionCaseTest, LogsTheOutcomeAndRecordsTheHomeScreenFinding) {
  const TResolutionCase& Case = GetParam();
  TScan Scan(Case.HomeScreenTicked);
  for (const auto& [Target, Answer] : Case.MainSitePages) Scan.MainSite.Serve(Target, Answer);
  for (const auto& [Target, Answer] : Case.MiniHomePages) Scan.MiniHome.Serve(Target, Answer);
  Scan.Run(Case.Domain, Case.Target);

  EXPECT_EQ(Scan.Form.Memo_Progress->Text(),
            Stamped(QStringList{QStringLiteral("검사 시작 - 표준")} + Case.Progress)
                .join(QStringLiteral("\r\n")));
  EXPECT_EQ(Scan.Form.Memo_Result->Text(), Case.Result.join(QStringLiteral("\r\n")));
  EXPECT_EQ(ThreatLevel, Case.Level);
  EXPECT_EQ(SuspectCount, Case.Suspects);
  EXPECT_EQ(TrackerCount, 0);
  EXPECT_EQ(Scan.MainSite.RequestTargets(), Case.MainSiteRequests);
}

void PrintTo(const TResolutionCase& Case, std::ostream* Out) { *Out << Case.Name; }

const QString Confirmed123 = QStringLiteral("TID 확인 - 123: 홍길동");
const QString Checking = QStringLiteral("초기화면 검사중...");
const QString InvalidTid = QStringLiteral("검사 취소 - 올바르지 않은 TID");

TPages VerifyPage(const QByteArray& TID, const QByteArray& Body) {
  return {{VerifyPath + TID, TCannedAnswer::Page(Body)}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionCaseTest,
    testing::Values(
        TResolutionCase{
            "Blocked",
            false,
            "123",
            {},
            {{VerifyPath + "123", TCannedAnswer::Redirect("/blocked.asp")}},
            true,
            {QStringLiteral("검사 취소 - 접근 차단됨")},
            {QStringLiteral("비회원으로 해당 미니홈피에 접속하여 접근 차단을 해제하십시오.")},
            0,
            0,
            {}},
        TResolutionCase{"AnswerOtherThanRedirect",
                        false,
                        "123",
                        {},
                        {{VerifyPath + "123", TCannedAnswer::Status(404)}},
                        true,
                        {InvalidTid},
                        {},
                        0,
                        0,
                        {}},
        TResolutionCase{"NoTitleMarker",
                        false,
                        "123",
                        {},
                        VerifyPage("123", "<title>x: y</title>"),
                        true,
                        {InvalidTid},
                        {},
                        0,
                        0,
                        {}},
        TResolutionCase{"NoColonAfterTheTitle",
                        false,
                        "123",
                        {},
                        VerifyPage("123", "a:b parent.document.title = \"name\";"),
                        true,
                        {InvalidTid},
                        {},
                        0,
                        0,
                        {}},
        TResolutionCase{
            "TitleWithoutColon",
            false,
            "123",
            {},
            VerifyPage("123", "parent.document.title = \"name\";</script><a b=\"c:d\">"),
            false,
            QStringList{QStringLiteral("TID 확인 - 123: name\";</script><a b=\"c")} + Completed,
            NoFinding,
            0,
            0,
            {}},
        TResolutionCase{"PreviewWithoutFlash",
                        false,
                        "123",
                        {},
                        VerifyPage("123", OwnerPage + "<a id=PreViewWindow><img src=a.jpg></a>"),
                        true,
                        QStringList{Confirmed123, Checking} + Completed,
                        NoFinding,
                        0,
                        0,
                        {}},
        TResolutionCase{"PreviewBeforeTheTitleIsNotTheHomeScreens",
                        false,
                        "123",
                        {},
                        VerifyPage("123", "<a id=PreViewWindow>a.swf</a>" + OwnerPage),
                        true,
                        QStringList{Confirmed123, Checking} + Completed,
                        NoFinding,
                        0,
                        0,
                        {}},
        TResolutionCase{
            "LowerCaseFlashInThePreview",
            false,
            "123",
            {},
            VerifyPage("123", OwnerPage + "<div id=\"PreViewWindow\"><embed src=\"m.swf\"></a>"),
            true,
            QStringList{Confirmed123, Checking} + Completed,
            {Stamp + QStringLiteral("[보통 가능성] 기본사진"), QString(),
             QStringLiteral("1개의 의심스러운 항목이 발견되었습니다."),
             QStringLiteral("0개의 방문자 추적기가 발견되었습니다."), QString(),
             QStringLiteral("경고: 홍길동은(는) 방문자 추적기를 사용하고 있을 가능성이 있습니다.")},
            1,
            1,
            {}},
        TResolutionCase{"HomeScreenUnticked",
                        false,
                        "123",
                        {},
                        VerifyPage("123", OwnerPage + "<a id=PreViewWindow>m.swf</a>"),
                        false,
                        QStringList{Confirmed123} + Completed,
                        NoFinding,
                        0,
                        0,
                        {}},
        TResolutionCase{"DomainResolved",
                        true,
                        " my.home ",
                        {{"/my.home", TCannedAnswer::Page("<a href=\"/x?tid=4x5&urlstr=a\">")}},
                        VerifyPage("4x5", OwnerPage),
                        true,
                        QStringList{QStringLiteral("TID 확인 - 4x5: 홍길동"), Checking} + Completed,
                        NoFinding,
                        0,
                        0,
                        {"/my.home"}},
        TResolutionCase{"BlankDomainIsTheMainSitesRoot",
                        true,
                        "  ",
                        {{"/", TCannedAnswer::Page("?tid=55&")}},
                        VerifyPage("55", OwnerPage),
                        false,
                        QStringList{QStringLiteral("TID 확인 - 55: 홍길동")} + Completed,
                        NoFinding,
                        0,
                        0,
                        {"/"}},
        TResolutionCase{"DomainPageWithoutAmpersand",
                        true,
                        "my.home",
                        {{"/my.home", TCannedAnswer::Page("<a href=\"/x?tid=45\">")}},
                        VerifyPage("45", OwnerPage),
                        true,
                        {QStringLiteral("검사 취소 - 올바르지 않은 도메인")},
                        {},
                        0,
                        0,
                        {"/my.home"}},
        TResolutionCase{"DomainRedirected",
                        true,
                        "my.home",
                        {{"/my.home", TCannedAnswer::Redirect("/x?tid=45&")}},
                        VerifyPage("45", OwnerPage),
                        true,
                        {QStringLiteral("검사 취소 - 올바르지 않은 도메인")},
                        {},
                        0,
                        0,
                        {"/my.home"}}),
    [](const testing::TestParamInfo<TResolutionCase>& Info) { return Info.param.Name; });

// A server that fails at its own end, or sends nothing at all, says nothing of the target: the
// user is told where the fault lies. Anything else the target pages answer keeps its line.
INSTANTIATE_TEST_SUITE_P(
    ServerFaults, ResolutionCaseTest,
    testing::Values(
        TResolutionCase{.Name = "VerifyServerError",
                        .Target = "123",
                        .MiniHomePages = {{VerifyPath + "123", TCannedAnswer::Status(503)}},
                        .Progress = {QStringLiteral("검사 취소 - 서버 오류 (503)")}},
        TResolutionCase{
            .Name = "VerifyWithoutAnswer",
            .Target = "123",
            .MiniHomePages = {{VerifyPath + "123", TCannedAnswer::Page(OwnerPage).WithFault(
                                                       TCannedAnswer::CloseBeforeStatusLine)}},
            .Progress = {QStringLiteral("검사 취소 - 서버에 연결할 수 없음")}},
        TResolutionCase{
            // A status line arrived; the answer was cut short: no word on the server.
            .Name = "VerifyCutOff",
            .Target = "123",
            .MiniHomePages = {{VerifyPath + "123",
                               TCannedAnswer::Page(OwnerPage).WithFault(TCannedAnswer::ShortBody)}},
            .Progress = {InvalidTid}},
        TResolutionCase{.Name = "DomainServerError",
                        .Domain = true,
                        .Target = "my.home",
                        .MainSitePages = {{"/my.home", TCannedAnswer::Status(500)}},
                        .Progress = {QStringLiteral("검사 취소 - 서버 오류 (500)")},
                        .MainSiteRequests = {"/my.home"}},
        TResolutionCase{
            .Name = "DomainWithoutAnswer",
            .Domain = true,
            .Target = "my.home",
            .MainSitePages = {{"/my.home", TCannedAnswer::Page("?tid=45&")
                                               .WithFault(TCannedAnswer::CloseBeforeStatusLine)}},
            .Progress = {QStringLiteral("검사 취소 - 서버에 연결할 수 없음")},
            .MainSiteRequests = {"/my.home"}},
        TResolutionCase{
            // What stands between the markers is the TID; one that cannot be sent whole is
            // not sent cut short.
            .Name = "DomainPageGivesTidWithNul",
            .Domain = true,
            .Target = "my.home",
            .MainSitePages = {{"/my.home", TCannedAnswer::Page(QByteArray("?tid=4\0"
                                                                          "5&",
                                                                          9))}},
            .Progress = {InvalidTid},
            .MainSiteRequests = {"/my.home"}}),
    [](const testing::TestParamInfo<TResolutionCase>& Info) { return Info.param.Name; });

// No answer at all says nothing of the TID: the user is told the server cannot be reached.
TEST(TargetResolutionTest, AnUnreachableMiniHomeHostIsNoInvalidTid) {
  TScan Scan(true);
  const QString Closed = TLoopbackService().Address();
  TMainForm Form(TServiceHosts{Scan.MainSite.Address(), Closed});
  Form.WallClock = Scan.Form.WallClock;
  Form.Edit_Target->setText(QStringLiteral("123"));
  Form.Button_Scan->click();
  EXPECT_EQ(Form.Memo_Progress->Text(),
            Stamped({QStringLiteral("검사 시작 - 표준"),
                     QStringLiteral("검사 취소 - 서버에 연결할 수 없음")})
                .join(QStringLiteral("\r\n")));
  EXPECT_EQ(Form.Memo_Result->Text(), QString());
}

// The target goes out as typed: dot segments are not resolved, and one that cannot be sent
// whole (a "#" would cut it) is refused without any request.
TEST(TargetResolutionTest, SendsTheTargetAsTypedOrNotAtAll) {
  const struct {
    bool Domain;
    QString Target;
    QList<QByteArray> MainSite;
    QList<QByteArray> MiniHome;
    QString Line;
  } Cases[] = {
      {true,
       QStringLiteral("x/../y"),
       {"/x/../y"},
       {},
       QStringLiteral("검사 취소 - 올바르지 않은 도메인")},
      {false, QStringLiteral("1#2"), {}, {}, InvalidTid},
      {true, QStringLiteral("my#home"), {}, {}, QStringLiteral("검사 취소 - 올바르지 않은 도메인")},
      {false, QStringLiteral("1/../2"), {}, {VerifyPath + "1/../2"}, InvalidTid},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Target.toStdString());
    TScan Scan(false);
    Scan.Run(Case.Domain, Case.Target);
    EXPECT_EQ(Scan.MainSite.RequestTargets(), Case.MainSite);
    EXPECT_EQ(Scan.MiniHome.RequestTargets(), Case.MiniHome);
    EXPECT_EQ(
        Scan.Form.Memo_Progress->Text(),
        Stamped({QStringLiteral("검사 시작 - 표준"), Case.Line}).join(QStringLiteral("\r\n")));
  }
}

TEST(TargetResolutionTest, AsksTheMiniHomeHostForTheTidAsItStands) {
  TScan Scan(false);
  Scan.Run(false, QStringLiteral(" 12a "));
  EXPECT_EQ(Scan.MiniHome.RequestTargets(), QList<QByteArray>{VerifyPath + "12a"});
  EXPECT_EQ(Scan.MainSite.RequestTargets(), QList<QByteArray>{});
}

}  // namespace
