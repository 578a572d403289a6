// A survey's summary (sentavi-scan --summary): each member by its last report, the tracker
// services and what started and stopped since a previous survey, the summary as text and as a
// page whose every text from the reports stays text, and that page as headless Chromium shows it.

#include <unistd.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <vector>

#include "cli/ReportFormat.h"
#include "cli/SummaryRun.h"
#include "cli/SurveySummary.h"
#include "scan/ScanReport.h"
#include "scan/ScanTexts.h"
#include "support/QtPrinters.h"

namespace {

using namespace Qt::Literals::StringLiterals;

// A finding of a tracker service, as the classifier writes one: the host in its line's label
// and the rule's sentence that names the list or table.
struct TMadeFinding {
  TCheckItem Section;
  QString Host;
  QString Rule;
  FindingLevel Level = flKnown;
};

TMadeFinding Signature(TCheckItem Section, const char* Host, const char* Key) {
  return {Section, QLatin1StringView(Host), ScanTexts::KnownAddressRule(QString::fromLatin1(Key))};
}
TMadeFinding Listed(TCheckItem Section, const char* Host, const char* List = "EasyPrivacy") {
  return {Section, QLatin1StringView(Host),
          ScanTexts::TrackerListRule(QLatin1StringView(List),
                                     QStringLiteral("||%1^").arg(QLatin1StringView(Host)))};
}
TMadeFinding Logger(TCheckItem Section, const char* Service, const char* Host) {
  return {Section, QLatin1StringView(Host),
          ScanTexts::LoggerSignatureRule(QString::fromLatin1(Service), QString::fromLatin1(Host))};
}
// What the classifier judged by itself: no service.
TMadeFinding Likely(TCheckItem Section) {
  return {Section, {}, ScanTexts::ScriptSetsSourceRule, flLikely};
}

struct TMadeReport {
  QString Target;
  bool Domain = false;
  TScanKindIndex Kind = skStandard;
  TScanEnd::TKind Outcome = TScanEnd::Completed;
  QString Line = QStringLiteral("검사 완료 (1.0초)");
  std::vector<TMadeFinding> Findings = {};
  int UnreadWithoutAnswer = 0;  // pages of 응답 없음
};

// The report as sentavi-scan writes it, read back as the summary reads it.
QJsonObject ReportOf(const TMadeReport& Made) {
  TScanReport Report;
  Report.Target = {Made.Target, Made.Domain};
  Report.Kind = &ScanKinds[Made.Kind];
  Report.Items.fill(true);
  Report.Start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone(32400));
  TScanEnd& End = Report.End;
  End.Kind = Made.Outcome;
  End.Line = Made.Line;
  for (const TMadeFinding& Made : Made.Findings) {
    const QString Section = SectionOf(Made.Section).Caption.toString();
    const QString Description = Section + QStringLiteral(" - 글 (2026.03.01 12:00)");
    TScanFinding Finding;
    Finding.Section = Section;
    Finding.Level = Made.Level;
    Finding.Line = (Made.Host.isEmpty() ? ScanTexts::LikelyLabel
                                        : QStringLiteral("[http://%1] ").arg(Made.Host)) +
                   Description;
    Finding.Rule = Made.Rule;
    Finding.Url = QStringLiteral("http://minihome.example/diary?tid=1");
    Finding.Description = Description;
    Finding.When = Report.Start;
    Report.Findings.push_back(Finding);
    (Made.Level == flKnown ? End.Trackers : End.Suspects)++;
    End.Level = std::max<int32_t>(End.Level, Made.Level);
  }
  for (int I = 0; I < Made.UnreadWithoutAnswer; ++I)
    Report.UnreadablePages.push_back({.Section = QStringLiteral("다이어리"),
                                      .Url = QStringLiteral("http://minihome.example/d"),
                                      .Status = -1,
                                      .Line = ScanTexts::NoAnswer,
                                      .When = Report.Start});
  End.UnreadablePages = Made.UnreadWithoutAnswer;
  if (Made.Outcome == TScanEnd::Completed)
    End.Verdict = End.Level == 0 ? ScanTexts::NothingFound : ScanTexts::UsesTracker(u"주인"_s);
  return JsonReport(Report);
}

// A file of JSON Lines reports.
QByteArray FileOf(const std::vector<QJsonObject>& Reports) {
  QByteArray File;
  for (const QJsonObject& Report : Reports) File += JsonLine(Report);
  return File;
}
QByteArray FileOf(const std::vector<TMadeReport>& Reports) {
  std::vector<QJsonObject> Objects;
  for (const TMadeReport& Made : Reports) Objects.push_back(ReportOf(Made));
  return FileOf(Objects);
}

// The summary of the reports of File, against those of Old when given, read as sentavi-scan
// reads its files.
TSurveyFigures FiguresOf(QByteArray File, std::optional<QByteArray> Old = std::nullopt) {
  QBuffer OldReports(Old ? &*Old : nullptr);
  TReportReader OldReader;
  std::optional<TPreviousSurvey> Then;
  if (Old) {
    OldReports.open(QIODevice::ReadOnly);
    OldReader.AddDevice(OldReports, u"old.jsonl"_s);
    Then.emplace(OldReader);
    EXPECT_EQ(OldReader.Status(), 0);
  }
  QBuffer Reports(&File);
  Reports.open(QIODevice::ReadOnly);
  TReportReader Reader;
  Reader.AddDevice(Reports, u"new.jsonl"_s);
  TSurveySummary Summary =
      Then ? TSurveySummary(Then->Report(), Then->Members()) : TSurveySummary();
  ReadSurvey(Reader, Summary);
  EXPECT_EQ(Reader.PassedOver(), 0);
  return Summary.Figures();
}

// A survey of seven members in eleven reports: 100 first stopped, then found with a counter
// twice in its diary and once on its board; 300 as a TID and as a domain, two members; 400 with
// a page that got no answer; 500 found once, then not reached; 900 stopped at each of its three
// tries, so failed. 200 is scanned in detail today.
const std::vector<TMadeReport> Today = {
    {.Target = "100", .Outcome = TScanEnd::Stopped, .Line = ScanTexts::Stopped},
    {.Target = "200",
     .Kind = skDetailed,
     .Findings = {Listed(ciIntro, "www.google-analytics.com"), Likely(ciBoard)}},
    {.Target = "300"},
    {.Target = "300",
     .Domain = true,
     .Outcome = TScanEnd::Cancelled,
     .Line = ScanTexts::InvalidDomain},
    {.Target = "400",
     .Findings = {Logger(ciPhotoAlbum, "HITS", "hits.seeyoufarm.com")},
     .UnreadWithoutAnswer = 1},
    {.Target = "500", .Findings = {Signature(ciDiary, "flagcounter.com", "FLAGCOUNTER.COM")}},
    {.Target = "100",
     .Findings = {Signature(ciDiary, "statcounter.com", "STATCOUNTER.COM"),
                  Signature(ciDiary, "statcounter.com", "STATCOUNTER.COM"),
                  Signature(ciBoard, "statcounter.com", "STATCOUNTER.COM")}},
    {.Target = "500", .Outcome = TScanEnd::Cancelled, .Line = ScanTexts::Unreachable},
    {.Target = "900", .Outcome = TScanEnd::Stopped, .Line = ScanTexts::Stopped},
    {.Target = "900", .Outcome = TScanEnd::Stopped, .Line = ScanTexts::Stopped},
    {.Target = "900", .Outcome = TScanEnd::Stopped, .Line = ScanTexts::Stopped},
};

// The survey before: 100 ran nothing, 200 also ran a counter it has dropped since, 400 ran the
// badge (but today's scan of it is incomplete), 600 is gone.
const std::vector<TMadeReport> LastWeek = {
    {.Target = "100"},
    {.Target = "200",
     .Findings = {Listed(ciIntro, "www.google-analytics.com"),
                  Signature(ciBoard, "flagcounter.com", "FLAGCOUNTER.COM")}},
    {.Target = "400", .Findings = {Logger(ciPhotoAlbum, "HITS", "hits.seeyoufarm.com")}},
    {.Target = "600"},
};

struct TExpectedService {
  const char* Host;
  const char* List;
  const char* Name;
  int Members;
  std::array<int, CheckItems.size()> BySection;
  int Started = 0;
  int Stopped = 0;
};

void ExpectServices(const TSurveyFigures& Figures, const std::vector<TExpectedService>& Expected) {
  ASSERT_EQ(Figures.Services.size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I) {
    const TServiceFigures& Got = Figures.Services[I];
    SCOPED_TRACE(Expected[I].Host);
    EXPECT_EQ(Got.Key.Host, QLatin1StringView(Expected[I].Host));
    EXPECT_EQ(Got.Key.List, QLatin1StringView(Expected[I].List));
    EXPECT_EQ(Got.Name, QLatin1StringView(Expected[I].Name));
    EXPECT_EQ(Got.Members, Expected[I].Members);
    EXPECT_EQ(Got.BySection, Expected[I].BySection);
    EXPECT_EQ(Got.Started, Expected[I].Started);
    EXPECT_EQ(Got.Stopped, Expected[I].Stopped);
  }
}

TEST(SurveySummary, CountsEachMemberByItsLastReport) {
  const TSurveyFigures Figures = FiguresOf(FileOf(Today));
  EXPECT_EQ(Figures.Files, 1);
  EXPECT_EQ(Figures.Reports, 11);
  EXPECT_EQ(Figures.Members, 7);
  EXPECT_EQ(Figures.ByOutcome, (std::array<int, SummaryOutcomeCount>{4, 1, 2}));
  EXPECT_EQ(Figures.ByVerdict, (std::array<int, SummaryVerdictCount>{1, 0, 0, 3, 0}));
  EXPECT_EQ(Figures.Incomplete, 2);  // 400 and 900
  EXPECT_EQ(Figures.ToRetry, 2);     // 400 and 500
  EXPECT_EQ(Figures.Failed, 1);      // 900
  EXPECT_EQ(Figures.Scanned(), 5);
  EXPECT_FALSE(Figures.Compared.has_value());
  // flagcounter.com was found only in a report that a later one superseded.
  ExpectServices(Figures,
                 {
                     {"hits.seeyoufarm.com", "built-in loggers", "HITS", 1, {0, 0, 0, 1, 0}},
                     {"statcounter.com", "built-in signatures", "", 1, {0, 0, 1, 0, 1}},
                     {"www.google-analytics.com", "EasyPrivacy", "", 1, {0, 1, 0, 0, 0}},
                 });
}

TEST(SurveySummary, StartedAndStoppedOnlyWhereBothScansAreComplete) {
  const TSurveyFigures Figures = FiguresOf(FileOf(Today), FileOf(LastWeek));
  ASSERT_TRUE(Figures.Compared.has_value());
  EXPECT_EQ(Figures.Compared->OldMembers, 4);
  EXPECT_EQ(Figures.Compared->InBoth, 3);           // 100, 200, 400
  EXPECT_EQ(Figures.Compared->Comparable, 2);       // not 400, whose pages were not all read today
  EXPECT_EQ(Figures.Compared->MadeDifferently, 1);  // 200, a detailed scan against a standard
  // 100 started the counter; 200 stopped flagcounter.com, which no member runs today; the badge
  // of 400 neither started nor stopped.
  ExpectServices(Figures,
                 {
                     {"hits.seeyoufarm.com", "built-in loggers", "HITS", 1, {0, 0, 0, 1, 0}},
                     {"statcounter.com", "built-in signatures", "", 1, {0, 0, 1, 0, 1}, 1, 0},
                     {"www.google-analytics.com", "EasyPrivacy", "", 1, {0, 1, 0, 0, 0}},
                     {"flagcounter.com", "built-in signatures", "", 0, {}, 0, 1},
                 });
}

// A host is the service only with the list that named it: one host named by two lists is two
// services, and a finding whose section is none of the table's still counts its member.
TEST(SurveySummary, AServiceIsItsHostAndItsList) {
  QJsonObject Report = ReportOf({.Target = "700",
                                 .Findings = {Listed(ciDiary, "counter.example", "EasyPrivacy"),
                                              Listed(ciBoard, "COUNTER.example", "EasyList")}});
  QJsonArray Findings = Report.value(u"findings"_s).toArray();
  QJsonObject Odd = Findings[1].toObject();
  Odd.insert(u"section"_s, u"방명록"_s);
  Findings.replace(1, Odd);
  Report.insert(u"findings"_s, Findings);
  ExpectServices(FiguresOf(FileOf(std::vector{Report})),
                 {
                     {"counter.example", "EasyList", "", 1, {}},
                     {"counter.example", "EasyPrivacy", "", 1, {0, 0, 1, 0, 0}},
                 });
}

// A service of our own lists is named from the comment above its rule, whichever list's
// finding names its host: a report made before the lists took our own loggers and counters
// gives "built-in loggers", a later one the list's title.
TEST(SurveySummary, NamesTheServicesOfOurOwnLists) {
  const std::vector<TMadeReport> Reports = {
      {.Target = "710",
       .Findings = {Listed(ciDiary, "2no.co", "Sentavi's IP and link loggers"),
                    Listed(ciBoard, "hits.seeyoufarm.com", "Sentavi's own tracker rules")}},
      {.Target = "720",
       .Findings = {Logger(ciDiary, "IPLogger", "2no.co"),
                    Listed(ciBoard, "counter.example", "EasyPrivacy")}},
  };
  ExpectServices(
      FiguresOf(FileOf(Reports)),
      {
          {"2no.co", "Sentavi's IP and link loggers", "IPLogger", 1, {0, 0, 1, 0, 0}},
          {"2no.co", "built-in loggers", "IPLogger", 1, {0, 0, 1, 0, 0}},
          {"counter.example", "EasyPrivacy", "", 1, {0, 0, 0, 0, 1}},
          {"hits.seeyoufarm.com", "Sentavi's own tracker rules", "HITS", 1, {0, 0, 0, 0, 1}},
      });
}

// A report of this schema that ends in no outcome of a scan counts nowhere, and one in the
// previous survey makes its member not comparable.
TEST(SurveySummary, PassesOverAReportOfNoOutcome) {
  QJsonObject Odd = ReportOf({.Target = "800"});
  Odd.insert(u"end"_s, QJsonObject{{u"outcome"_s, u"vanished"_s}, {u"line"_s, u"?"_s}});
  TSurveySummary Summary([&Odd](const QByteArray&) { return Odd; }, 1);
  EXPECT_FALSE(Summary.Add(Odd, TReportState::Final, "tid:800"));
  EXPECT_TRUE(Summary.Add(ReportOf({.Target = "800"}), TReportState::Final, "tid:800"));
  const TSurveyFigures Figures = Summary.Figures();
  EXPECT_EQ(Figures.Members, 1);
  EXPECT_EQ(Figures.ByOutcome, (std::array<int, SummaryOutcomeCount>{1, 0, 0}));
  EXPECT_EQ(Figures.Compared->InBoth, 1);
  EXPECT_EQ(Figures.Compared->Comparable, 0);
}

TEST(SurveySummary, FindingHostIsTheLabelsHost) {
  const struct {
    QString Line;
    QString Host;
  } Cases[] = {
      {u"[http://statcounter.com] 다이어리 - 글"_s, u"statcounter.com"_s},
      {u"[http://WWW.Google-Analytics.COM] 소개 - 글"_s, u"www.google-analytics.com"_s},
      {ScanTexts::LikelyLabel + u"게시판 - 글"_s, {}},
      {ScanTexts::HomeFinding, {}},
      {u"[http://no-end 게시판"_s, {}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(FindingHost(Case.Line), Case.Host) << Case.Line.toStdString();
}

// ---- Its forms ----

TEST(SummaryForms, TextSaysTheSurveyAndEachService) {
  const QString Text = QString::fromUtf8(SummaryText(FiguresOf(FileOf(Today), FileOf(LastWeek))));
  EXPECT_EQ(Text,
            u"Survey: 7 members, from 11 reports in 1 file\n"
            "  4 completed: 1 nothing found, 0 possible, 0 likely, 3 known, 0 not examined\n"
            "  1 stopped\n"
            "  2 cancelled (not scanned: invalid, blocked, no server, a server error)\n"
            "Incomplete: 2 (stopped, or pages unread or posts not examined)\n"
            "To retry: 2; failed (given up after their tries): 1\n"
            "Against the old survey of 4 members: 3 in both, 2 of them scanned to their end "
            "both times, 1 of those scanned differently (kind, items, version or lists)\n"
            "\n"
            "Tracker services: 4, on the 5 members scanned\n"
            "  members   share  started  stopped  service\n"
            "        1   20.0%        0        0  HITS (hits.seeyoufarm.com) — built-in loggers\n"
            "                                     사진첩 1\n"
            "        1   20.0%        1        0  statcounter.com — built-in signatures\n"
            "                                     다이어리 1, 게시판 1\n"
            "        1   20.0%        0        0  www.google-analytics.com — EasyPrivacy\n"
            "                                     소개 1\n"
            "        0    0.0%        0        1  flagcounter.com — built-in signatures\n"_s);
}

// A survey whose pages wrote markup, quotes and markers into what the reports keep.
TSurveyFigures HostileFigures() {
  std::vector<TMadeReport> Reports;
  const char* const Hosts[] = {"<script>alert(1)</script>", "x\"><img src=//evil.example/p>",
                               "a&amp;b'%1%2", "\x1b]0;title\x07.example"};
  int Target = 1;
  for (const char* Host : Hosts) {
    for (int Copy = 0; Copy < 6; ++Copy) {
      Reports.push_back({.Target = QString::number(Target++),
                         .Findings = {Listed(ciDiary, Host, "<b>List</b>")}});
    }
  }
  return FiguresOf(FileOf(Reports));
}

// Nothing a page wrote becomes markup, a marker filled in again, or a control character on the
// page; and the page asks for nothing beyond itself.
TEST(SummaryForms, PageKeepsEveryTextOfTheReportsAsText) {
  const QString Page = QString::fromUtf8(SummaryHtml(HostileFigures()));
  // Every tag is one of the page's own, none with an attribute that loads or runs something.
  static const QRegularExpression Tag(u"<(/?)([A-Za-z!][A-Za-z0-9]*)([^>]*)>"_s);
  static const QRegularExpression Loads(u"\\b(src|href|on[a-z]+)\\s*="_s,
                                        QRegularExpression::CaseInsensitiveOption);
  const QStringList Own = {u"!DOCTYPE"_s, u"html"_s, u"head"_s, u"meta"_s, u"title"_s, u"style"_s,
                           u"body"_s,     u"h1"_s,   u"h2"_s,   u"p"_s,    u"table"_s, u"tr"_s,
                           u"td"_s,       u"th"_s,   u"svg"_s,  u"g"_s,    u"text"_s,  u"rect"_s};
  for (const QRegularExpressionMatch& Match : Tag.globalMatch(Page)) {
    EXPECT_TRUE(Own.contains(Match.captured(2))) << Match.captured().toStdString();
    EXPECT_FALSE(Loads.match(Match.captured(3)).hasMatch()) << Match.captured().toStdString();
  }
  const qsizetype Style = Page.indexOf(u"<style>"_s);
  const QString StyleText = Page.mid(Style, Page.indexOf(u"</style>"_s) - Style);
  for (const char* Fetch : {"url(", "@import", "@font-face"})
    EXPECT_FALSE(StyleText.contains(QLatin1StringView(Fetch))) << Fetch;
  for (const char* Control : {"\x1b", "\x07"})
    EXPECT_FALSE(Page.contains(QLatin1StringView(Control)));
  for (const char* Escaped :
       {"&lt;script&gt;alert(1)&lt;/script&gt;", "x&quot;&gt;&lt;img src=//evil.example/p&gt;",
        "a&amp;amp;b&#39;%1%2", "&lt;b&gt;List&lt;/b&gt;"})
    EXPECT_TRUE(Page.contains(QLatin1StringView(Escaped))) << Escaped;
  // The only address is the SVG's name space, which is never fetched.
  static const QRegularExpression Address(u"[a-z]+://"_s);
  QStringList Addresses;
  for (const QRegularExpressionMatch& Match : Address.globalMatch(Page))
    Addresses << Match.captured();
  EXPECT_EQ(Addresses, QStringList{u"http://"_s});
  EXPECT_TRUE(Page.contains(u"xmlns=\"http://www.w3.org/2000/svg\""_s));
}

// The chart shows the ten most run services and the table the rest, each once.
TEST(SummaryForms, PageChartsTheTopServicesAndTablesTheRest) {
  std::vector<TMadeReport> Reports;
  int Target = 1;
  for (int Service = 0; Service < 13; ++Service) {
    const QByteArray Host =
        QStringLiteral("tracker%1.example").arg(Service, 2, 10, QLatin1Char('0')).toLatin1();
    for (int Member = 0; Member <= 13 - Service; ++Member) {
      Reports.push_back(
          {.Target = QString::number(Target++), .Findings = {Listed(ciBoard, Host.constData())}});
    }
  }
  const QString Page = QString::fromUtf8(SummaryHtml(FiguresOf(FileOf(Reports))));
  ASSERT_GE(Page.indexOf(u"<svg"_s), 0);
  const qsizetype ChartEnd = Page.indexOf(u"</svg>"_s);
  EXPECT_EQ(Page.count(u"<rect class=\"bar\""_s), 10);
  for (int Service = 0; Service < 13; ++Service) {
    const QString Host = u"tracker%1.example"_s.arg(Service, 2, 10, QLatin1Char('0'));
    const qsizetype At = Page.indexOf(Host);
    ASSERT_GE(At, 0) << Service;
    if (Service < 10) {
      EXPECT_LT(At, ChartEnd) << Service;
      EXPECT_LT(Page.indexOf(Host, ChartEnd), 0) << Service;
    } else {
      EXPECT_GT(At, ChartEnd) << Service;
      EXPECT_EQ(Page.count(u">"_s + Host + u"</td>"_s), 1) << Service;
    }
  }
}

// ---- The page in a browser ----

// The share of Image's pixels within Tolerance of Colour in each channel.
double ShareOfColour(const QImage& Image, QRgb Colour, int Tolerance) {
  qint64 Matching = 0;
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) {
      const QRgb Pixel = Image.pixel(X, Y);
      if (std::abs(qRed(Pixel) - qRed(Colour)) <= Tolerance &&
          std::abs(qGreen(Pixel) - qGreen(Colour)) <= Tolerance &&
          std::abs(qBlue(Pixel) - qBlue(Colour)) <= Tolerance)
        ++Matching;
    }
  }
  return static_cast<double>(Matching) / (static_cast<qint64>(Image.width()) * Image.height());
}

// Headless Chromium (Debian's chromium) opens the page from its file, with no network and a
// profile of its own, and takes a screenshot: it must show the chart's bars. With
// SENTAVI_SUMMARY_SCREENSHOT set, the screenshot is kept there to be looked at.
TEST(SummaryPage, ChromiumShowsTheChart) {
  const QString Chromium = QStringLiteral(SENTAVI_CHROMIUM);
  ASSERT_FALSE(Chromium.isEmpty()) << "headless Chromium is needed: apt-get install chromium";
  QTemporaryDir Folder;
  const QString Page = Folder.filePath(u"summary.html"_s);
  const QString Shot = Folder.filePath(u"summary.png"_s);
  {
    QFile File(Page);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(HtmlFormat.Summary(FiguresOf(FileOf(Today), FileOf(LastWeek))));
  }
  QStringList Arguments = {u"--headless"_s,
                           u"--disable-gpu"_s,
                           u"--no-first-run"_s,
                           u"--disable-background-networking"_s,
                           u"--disable-component-update"_s,
                           u"--disable-sync"_s,
                           u"--user-data-dir="_s + Folder.filePath(u"profile"_s),
                           u"--hide-scrollbars"_s,
                           u"--window-size=1000,1000"_s,
                           u"--screenshot="_s + Shot};
  // Its sandbox needs a user of its own; as root it does not start at all.
  if (geteuid() == 0) Arguments << u"--no-sandbox"_s;
  Arguments << QUrl::fromLocalFile(Page).toString();
  QProcess Browser;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  // Whatever it keeps goes into the folder, not the home of whoever runs the tests.
  for (const char* Name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
    Environment.insert(QLatin1StringView(Name), Folder.path());
  Browser.setProcessEnvironment(Environment);
  Browser.setProcessChannelMode(QProcess::MergedChannels);
  Browser.start(Chromium, Arguments);
  ASSERT_TRUE(Browser.waitForFinished(120000)) << "Chromium did not end";
  const QImage Image(Shot);
  ASSERT_FALSE(Image.isNull()) << "no screenshot: " << Browser.readAll().toStdString();
  if (const QString Keep = qEnvironmentVariable("SENTAVI_SUMMARY_SCREENSHOT"); !Keep.isEmpty()) {
    QFile::remove(Keep);
    QFile::copy(Shot, Keep);
  }
  // Not blank: far from all of it the page's white; and the bars' colour covers at least the
  // longest bar (400 by 24 pixels of 1000 by 1000).
  EXPECT_LT(ShareOfColour(Image, qRgb(255, 255, 255), 0), 0.98);
  EXPECT_GT(ShareOfColour(Image, qRgb(0x2f, 0x6d, 0xb5), 6), 0.9 * 400 * 24 / (1000.0 * 1000));
}

}  // namespace
