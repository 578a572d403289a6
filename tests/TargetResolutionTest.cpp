// The target steps through the window: a domain resolved, a TID verified, the home screen checked.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "scan/ScanState.h"
#include "scan/TargetInput.h"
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

// The window, pointed at two services of its own, with the home screen or else the intro left
// among the check items (the sections are other tests' business: the intro finds no page).
struct TScan : TScanWindow {
  // MiniHomeHost: where the window looks for mini-homepages, when not at MiniHome.
  explicit TScan(bool HomeScreenTicked, const QString& MiniHomeHost = {})
      : TScanWindow({.SeparateMainSite = true,
                     .MiniHomeHost = MiniHomeHost,
                     .DateSeparator = QStringLiteral("/")}) {
    Tick({HomeScreenTicked ? ciHomeScreen : ciIntro});
  }
};

// What the intro writes when the home screen is not ticked.
const QStringList IntroWithoutPage = {IntroStart, Failed};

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
            .Progress = QStringList{TidConfirmed(QStringLiteral("123"),
                                                 QStringLiteral("name\";</script><a b=\"c"))} +
                        IntroWithoutPage + QStringList{Completed},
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
            .Progress = QStringList{Confirmed123} + IntroWithoutPage + QStringList{Completed},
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
        // The main site's front page names no member, though it may link to one.
        TResolutionCase{.Name = "BlankDomainAsksNothing",
                        .Domain = true,
                        .Target = "  ",
                        .MainSitePages = {{"/", TCannedAnswer::Page("?tid=55&")}},
                        .MiniHomePages = VerifyPage("55", HongPage),
                        .Progress = {InvalidDomain}},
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

// Whatever goes into a URL goes as the query value or path segment it is: no character of it
// adds a parameter or changes the path, and the server judges what it is given. A blank domain
// names nobody and is not asked for; an address of the service's own names its member.
TEST(TargetResolutionTest, SendsTheTargetEncodedOrNotAtAll) {
  TScan Scan(false);
  const QString MainSite = Scan.MainSite.Address();
  const QString MiniHome = Scan.MiniHome.Address();
  Scan.MainSite.Serve("/haneul", TCannedAnswer::Page("<a href=\"/x?tid=4 5#6&\">"));
  const struct {
    bool Domain = false;
    QString Target = {};
    QList<QByteArray> MainSite = {};
    QList<QByteArray> MiniHome = {};
    QString Line = InvalidTid;
  } Cases[] = {
      {.Target = "27182818&x=1", .MiniHome = {VerifyPath + "27182818%26x%3D1"}},
      {.Target = "이하늘", .MiniHome = {VerifyPath + "%EC%9D%B4%ED%95%98%EB%8A%98"}},
      {.Target = "abcdef", .MiniHome = {VerifyPath + "abcdef"}},
      {.Target = "\uFF12\uFF17\uFF11\uFF18", .MiniHome = {VerifyPath + "2718"}},
      {.Target = " \t ", .MiniHome = {VerifyPath}},
      {.Target = "1#2", .MiniHome = {VerifyPath + "1%232"}},
      {.Target = "1/../2?a b", .MiniHome = {VerifyPath + "1%2F..%2F2%3Fa%20b"}},
      {.Domain = true, .Target = "x/../y", .MainSite = {"/x%2F..%2Fy"}, .Line = InvalidDomain},
      {.Domain = true, .Target = "my#home", .MainSite = {"/my%23home"}, .Line = InvalidDomain},
      {.Domain = true,
       .Target = "하늘?",
       .MainSite = {"/%ED%95%98%EB%8A%98%3F"},
       .Line = InvalidDomain},
      {.Domain = true, .Target = "  ", .Line = InvalidDomain},
      // The TID a domain's page gives is sent as the value it is too.
      {.Domain = true,
       .Target = "haneul",
       .MainSite = {"/haneul"},
       .MiniHome = {VerifyPath + "4%205%236"}},
      // Addresses pasted in, whichever the choice.
      {.Target = "http://" + MainSite + "/haneul",
       .MainSite = {"/haneul"},
       .MiniHome = {VerifyPath + "4%205%236"}},
      {.Domain = true,
       .Target = "HTTPS://" + MainSite + "/nobody/",
       .MainSite = {"/nobody"},
       .Line = InvalidDomain},
      {.Domain = true,
       .Target = "http://" + MiniHome + "/?tid=1%26",
       .MiniHome = {VerifyPath + "1%26"}},
      {.Target = "http://" + MiniHome + "/?a&tid=12", .MiniHome = {VerifyPath + "12"}},
      // Not the service's address, or not one that names a member: taken as typed.
      {.Domain = true,
       .Target = "http://elsewhere.example/haneul",
       .MainSite = {"/http%3A%2F%2Felsewhere.example%2Fhaneul"},
       .Line = InvalidDomain},
      {.Target = "http://" + MiniHome + "/a/b",
       .MiniHome = {VerifyPath + UrlComponent("http://" + MiniHome + "/a/b").toLatin1()}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Target.toStdString());
    Scan.MainSite.ClearRequests();
    Scan.MiniHome.ClearRequests();
    Scan.Start(Case.Target, Case.Domain);
    EXPECT_EQ(Scan.MainSite.RequestTargets(), Case.MainSite);
    EXPECT_EQ(Scan.MiniHome.RequestTargets(), Case.MiniHome);
    EXPECT_EQ(Scan.Progress(), PaneText(Stamped({StartLine(), Case.Line}, Scan.TimeStamp)));
  }
}

// How what was typed or pasted is read, without a window: the hosts' letter case and a port 80
// do not count; an address must name a member to be read as one.
TEST(TargetResolutionTest, ReadsWhatWasTypedOrPasted) {
  const TServiceHosts Hosts{QStringLiteral("www.example.kr"),
                            QStringLiteral("home.example.kr:8080")};
  const struct {
    QString Typed;
    bool ByDomain;
    QString Text;
    bool ReadByDomain;
  } Cases[] = {
      {" \u0001 123\r\n", false, "123", false},
      {"\uFF10\uFF19x\uFF1A", true, "09x\uFF1A", true},  // only the digits are read as digits
      {"http://www.example.kr/haneul", false, "haneul", true},
      {"http://WWW.Example.KR:80/haneul", false, "haneul", true},
      {"http://www.example.kr/%ED%95%98%EB%8A%98", false, "하늘", true},
      {"http://www.example.kr/", true, "http://www.example.kr/", true},
      {"http://www.example.kr/a/b", true, "http://www.example.kr/a/b", true},
      {"http://www.example.kr/a?tid=1", true, "http://www.example.kr/a?tid=1", true},
      {"http://home.example.kr:8080/pims/main/pims_main4.asp?urlstr=&tid=27182818", true,
       "27182818", false},
      {"https://home.example.kr:8080/?tid=1#tid=2", true, "1", false},
      {"http://home.example.kr:8080/?id=1", false, "http://home.example.kr:8080/?id=1", false},
      {"http://home.example.kr/?tid=1", false, "http://home.example.kr/?tid=1", false},
      {"ftp://www.example.kr/haneul", true, "ftp://www.example.kr/haneul", true},
      // Without a scheme, or with "//" only, the host and what follows it still name a member.
      {"www.example.kr/haneul", false, "haneul", true},
      {"//www.example.kr/haneul", false, "haneul", true},
      {"WWW.EXAMPLE.KR:80/haneul/#intro", false, "haneul", true},
      {"home.example.kr:8080/pims/main/pims_main4.asp?urlstr=&tid=5", true, "5", false},
      {"http://home.example.kr:8080?tid=7#top", true, "7", false},
      {"www.example.kr", true, "www.example.kr", true},
      {"haneul", false, "haneul", false},
      // Another page of the main site, or a mini-homepage address that names nobody.
      {"www.example.kr/haneul?page=2", false, "www.example.kr/haneul?page=2", false},
      {"http://home.example.kr:8080/?tid=&x=1", true, "http://home.example.kr:8080/?tid=&x=1",
       true},
      // Longer than any address a browser gives: no address.
      {"home.example.kr:8080/?tid=1&x=" + QString(LongestAddress, u'x'), false,
       "home.example.kr:8080/?tid=1&x=" + QString(LongestAddress, u'x'), false},
      // No address brings a line break that no one could have typed.
      {"http://home.example.kr:8080/?tid=1%0A2", true, "http://home.example.kr:8080/?tid=1%0A2",
       true},
      {"http://www.example.kr/a%0Db", false, "http://www.example.kr/a%0Db", false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Typed.left(80).toStdString());
    const TTargetInput Read = ReadTarget(Case.Typed, Case.ByDomain, Hosts);
    EXPECT_EQ(Read.Text, Case.Text);
    EXPECT_EQ(Read.ByDomain, Case.ReadByDomain);
  }
}

}  // namespace
