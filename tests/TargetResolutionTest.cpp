#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scan/ScanState.h"
#include "support/ScanWindow.h"

namespace {

const QByteArray HongPage = OwnerPageOf("\xC8\xAB\xB1\xE6\xB5\xBF");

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

// The window, pointed at two services of its own, with only the home screen left among the
// check items (the sections are other tests' business).
struct TScan : TScanWindow {
  // MiniHomeHost: where the window looks for mini-homepages, when not at MiniHome.
  explicit TScan(bool HomeScreenTicked, const QString& MiniHomeHost = {})
      : TScanWindow({.SeparateMainSite = true,
                     .MiniHomeHost = MiniHomeHost,
                     .DateSeparator = QStringLiteral("/")}) {
    Tick(HomeScreenTicked ? QList<TCheckItem>{ciHomeScreen} : QList<TCheckItem>{});
  }
};

class ResolutionCaseTest : public testing::TestWithParam<TResolutionCase> {};

TEST_P(ResolutionCaseTest, LogsTheOutcomeAndRecordsTheHomeScreenFinding) {
  const TResolutionCase& Case = GetParam();
  TScan Scan(Case.HomeScreenTicked);
  for (const auto& [Target, Answer] : Case.MainSitePages) Scan.MainSite.Serve(Target, Answer);
  for (const auto& [Target, Answer] : Case.MiniHomePages) Scan.MiniHome.Serve(Target, Answer);
  Scan.Start(Case.Target, Case.Domain);

  EXPECT_EQ(Scan.Form.Memo_Progress->Text(),
            Stamped(QStringList{StartLine()} + Case.Progress, Scan.TimeStamp)
                .join(QStringLiteral("\r\n")));
  EXPECT_EQ(Scan.Form.Memo_Result->Text(), Case.Result.join(QStringLiteral("\r\n")));
  EXPECT_EQ(ThreatLevel, Case.Level);
  EXPECT_EQ(SuspectCount, Case.Suspects);
  EXPECT_EQ(TrackerCount, 0);
  EXPECT_EQ(Scan.MainSite.RequestTargets(), Case.MainSiteRequests);
}

void PrintTo(const TResolutionCase& Case, std::ostream* Out) { *Out << Case.Name; }

const QString Hong = QStringLiteral("홍길동");
const QString Confirmed123 = TidConfirmed(QStringLiteral("123"), Hong);

TPages VerifyPage(const QByteArray& TID, const QByteArray& Body) {
  return {{VerifyPath + TID, TCannedAnswer::Page(Body)}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolutionCaseTest,
    testing::Values(
        TResolutionCase{
            .Name = "Blocked",
            .Target = "123",
            .MiniHomePages = {{VerifyPath + "123", TCannedAnswer::Redirect("/blocked.asp")}},
            .HomeScreenTicked = true,
            .Progress = {Blocked},
            .Result = {BlockedAdvice}},
        TResolutionCase{.Name = "AnswerOtherThanRedirect",
                        .Target = "123",
                        .MiniHomePages = {{VerifyPath + "123", TCannedAnswer::Status(404)}},
                        .HomeScreenTicked = true,
                        .Progress = {InvalidTid}},
        TResolutionCase{.Name = "NoTitleMarker",
                        .Target = "123",
                        .MiniHomePages = VerifyPage("123", "<title>x: y</title>"),
                        .HomeScreenTicked = true,
                        .Progress = {InvalidTid}},
        TResolutionCase{.Name = "NoColonAfterTheTitle",
                        .Target = "123",
                        .MiniHomePages = VerifyPage("123", "a:b parent.document.title = \"name\";"),
                        .HomeScreenTicked = true,
                        .Progress = {InvalidTid}},
        TResolutionCase{
            .Name = "TitleWithoutColon",
            .Target = "123",
            .MiniHomePages = VerifyPage("123",
                                        "parent.document.title = \"name\";</script><a b=\"c:d\">"),
            .Progress = {TidConfirmed(QStringLiteral("123"),
                                      QStringLiteral("name\";</script><a b=\"c")),
                         Completed},
            .Result = NoFinding},
        TResolutionCase{.Name = "PreviewWithoutFlash",
                        .Target = "123",
                        .MiniHomePages =
                            VerifyPage("123", HongPage + "<a id=PreViewWindow><img src=a.jpg></a>"),
                        .HomeScreenTicked = true,
                        .Progress = {Confirmed123, HomeScreenStart, Completed},
                        .Result = NoFinding},
        TResolutionCase{
            .Name = "PreviewBeforeTheTitleIsNotTheHomeScreens",
            .Target = "123",
            .MiniHomePages = VerifyPage("123", "<a id=PreViewWindow>a.swf</a>" + HongPage),
            .HomeScreenTicked = true,
            .Progress = {Confirmed123, HomeScreenStart, Completed},
            .Result = NoFinding},
        TResolutionCase{
            .Name = "LowerCaseFlashInThePreview",
            .Target = "123",
            .MiniHomePages =
                VerifyPage("123", HongPage + "<div id=\"PreViewWindow\"><embed src=\"m.swf\"></a>"),
            .HomeScreenTicked = true,
            .Progress = {Confirmed123, HomeScreenStart, Completed},
            .Result = QStringList{SlashStamp + HomeFinding, QString()} + Counts(1, 0) +
                      QStringList{PossiblyUsesTracker(Hong)},
            .Level = 1,
            .Suspects = 1},
        TResolutionCase{
            .Name = "HomeScreenUnticked",
            .Target = "123",
            .MiniHomePages = VerifyPage("123", HongPage + "<a id=PreViewWindow>m.swf</a>"),
            .Progress = {Confirmed123, Completed},
            .Result = NoFinding},
        TResolutionCase{
            .Name = "DomainResolved",
            .Domain = true,
            .Target = " my.home ",
            .MainSitePages = {{"/my.home",
                               TCannedAnswer::Page("<a href=\"/x?tid=4x5&urlstr=a\">")}},
            .MiniHomePages = VerifyPage("4x5", HongPage),
            .HomeScreenTicked = true,
            .Progress = {TidConfirmed(QStringLiteral("4x5"), Hong), HomeScreenStart, Completed},
            .Result = NoFinding,
            .MainSiteRequests = {"/my.home"}},
        TResolutionCase{.Name = "BlankDomainIsTheMainSitesRoot",
                        .Domain = true,
                        .Target = "  ",
                        .MainSitePages = {{"/", TCannedAnswer::Page("?tid=55&")}},
                        .MiniHomePages = VerifyPage("55", HongPage),
                        .Progress = {TidConfirmed(QStringLiteral("55"), Hong), Completed},
                        .Result = NoFinding,
                        .MainSiteRequests = {"/"}},
        TResolutionCase{
            .Name = "DomainPageWithoutAmpersand",
            .Domain = true,
            .Target = "my.home",
            .MainSitePages = {{"/my.home", TCannedAnswer::Page("<a href=\"/x?tid=45\">")}},
            .MiniHomePages = VerifyPage("45", HongPage),
            .HomeScreenTicked = true,
            .Progress = {InvalidDomain},
            .MainSiteRequests = {"/my.home"}},
        TResolutionCase{.Name = "DomainRedirected",
                        .Domain = true,
                        .Target = "my.home",
                        .MainSitePages = {{"/my.home", TCannedAnswer::Redirect("/x?tid=45&")}},
                        .MiniHomePages = VerifyPage("45", HongPage),
                        .HomeScreenTicked = true,
                        .Progress = {InvalidDomain},
                        .MainSiteRequests = {"/my.home"}}),
    [](const testing::TestParamInfo<TResolutionCase>& Info) { return Info.param.Name; });

// A server that fails at its own end, or sends nothing at all, says nothing of the target: the
// user is told where the fault lies. Anything else the target pages answer keeps its line.
INSTANTIATE_TEST_SUITE_P(
    ServerFaults, ResolutionCaseTest,
    testing::Values(
        TResolutionCase{.Name = "VerifyServerError",
                        .Target = "123",
                        .MiniHomePages = {{VerifyPath + "123", TCannedAnswer::Status(503)}},
                        .Progress = {ServerError(503)}},
        TResolutionCase{
            .Name = "VerifyWithoutAnswer",
            .Target = "123",
            .MiniHomePages = {{VerifyPath + "123", TCannedAnswer::Page(HongPage).WithFault(
                                                       TCannedAnswer::CloseBeforeStatusLine)}},
            .Progress = {Unreachable}},
        TResolutionCase{
            // A status line arrived, but the answer was cut short: no more a word on the TID
            // than no answer at all.
            .Name = "VerifyCutOff",
            .Target = "123",
            .MiniHomePages = {{VerifyPath + "123",
                               TCannedAnswer::Page(HongPage).WithFault(TCannedAnswer::ShortBody)}},
            .Progress = {Unreachable}},
        TResolutionCase{
            .Name = "DomainCutOff",
            .Domain = true,
            .Target = "my.home",
            .MainSitePages = {{"/my.home", TCannedAnswer::Page("?tid=45&")
                                               .WithFault(TCannedAnswer::ResetMidBody)}},
            .Progress = {Unreachable},
            .MainSiteRequests = {"/my.home"}},
        TResolutionCase{.Name = "DomainServerError",
                        .Domain = true,
                        .Target = "my.home",
                        .MainSitePages = {{"/my.home", TCannedAnswer::Status(500)}},
                        .Progress = {ServerError(500)},
                        .MainSiteRequests = {"/my.home"}},
        TResolutionCase{
            .Name = "DomainWithoutAnswer",
            .Domain = true,
            .Target = "my.home",
            .MainSitePages = {{"/my.home", TCannedAnswer::Page("?tid=45&")
                                               .WithFault(TCannedAnswer::CloseBeforeStatusLine)}},
            .Progress = {Unreachable},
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
  TScan Scan(true, TLoopbackService().Address());
  Scan.Start(QStringLiteral("123"));
  EXPECT_EQ(Scan.Progress(), PaneText(Stamped({StartLine(), Unreachable}, Scan.TimeStamp)));
  EXPECT_EQ(Scan.Result(), QString());
}

// The target goes out as typed: dot segments are not resolved, and one that cannot be sent
// whole (a "#" would cut it) is refused without any request.
TEST(TargetResolutionTest, SendsTheTargetAsTypedOrNotAtAll) {
  const struct {
    bool Domain = false;
    QString Target = {};
    QList<QByteArray> MainSite = {};
    QList<QByteArray> MiniHome = {};
    QString Line = {};
  } Cases[] = {
      {.Domain = true, .Target = "x/../y", .MainSite = {"/x/../y"}, .Line = InvalidDomain},
      {.Target = "1#2", .Line = InvalidTid},
      {.Domain = true, .Target = "my#home", .Line = InvalidDomain},
      {.Target = "1/../2", .MiniHome = {VerifyPath + "1/../2"}, .Line = InvalidTid},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Target.toStdString());
    TScan Scan(false);
    Scan.Start(Case.Target, Case.Domain);
    EXPECT_EQ(Scan.MainSite.RequestTargets(), Case.MainSite);
    EXPECT_EQ(Scan.MiniHome.RequestTargets(), Case.MiniHome);
    EXPECT_EQ(Scan.Progress(), PaneText(Stamped({StartLine(), Case.Line}, Scan.TimeStamp)));
  }
}

TEST(TargetResolutionTest, AsksTheMiniHomeHostForTheTidAsItStands) {
  TScan Scan(false);
  Scan.Start(QStringLiteral(" 12a "));
  EXPECT_EQ(Scan.MiniHome.RequestTargets(), QList<QByteArray>{VerifyPath + "12a"});
  EXPECT_EQ(Scan.MainSite.RequestTargets(), QList<QByteArray>{});
}

}  // namespace
