// sentavi-scan run as a user or a script runs it, against the sample site of
// tools/sample-service on a loopback service: its reports, checked against the window's panes
// (data/e2e/) and the report's JSON Schema; its exit statuses; what it does with bad input, a
// closed output, Ctrl+C, a list split in shards and a list resumed.

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <tuple>

#include "SampleMembers.h"
#include "SampleScans.h"
#include "SampleSite.h"
#include "cli/ScanOptions.h"
#include "loopback/LoopbackService.h"
#include "net/BuildSettings.h"
#include "support/ExpectedTexts.h"
#include "support/QtPrinters.h"

namespace {

using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

// Far longer than any run here takes; a run still going then has hung.
constexpr int RunBoundMs = 120000;

// What one run of the program came to.
struct TRun {
  int Status = -1;  // the exit status; -1 when the program did not end by itself in time
  QByteArray Out;
  QByteArray Err;
};

// How a run is started beyond its arguments.
struct TRunSetup {
  QByteArray Input = {};       // standard input, closed after it
  bool KeepInputOpen = false;  // WhileRunning writes the rest of the input and closes it
  // Runs in the child just before the program starts, its standard descriptors set up.
  std::function<void()> InChild = {};
  // Runs once the program has started, while the test waits for it to end.
  std::function<void(QProcess&)> WhileRunning = {};
};

TRun RunProgram(const QStringList& Arguments, const TRunSetup& Setup = {}) {
  QProcess Program;
  if (Setup.InChild) Program.setChildProcessModifier(Setup.InChild);
  Program.start(QStringLiteral(SENTAVI_SCAN_PROGRAM), Arguments);
  TRun Run;
  if (!Program.waitForStarted(RunBoundMs)) return Run;
  Program.write(Setup.Input);
  if (!Setup.KeepInputOpen) Program.closeWriteChannel();
  if (Setup.WhileRunning) Setup.WhileRunning(Program);
  if (!Program.waitForFinished(RunBoundMs) || Program.exitStatus() != QProcess::NormalExit) {
    Program.kill();
    Program.waitForFinished(RunBoundMs);
  } else {
    Run.Status = Program.exitCode();
  }
  Run.Out = Program.readAllStandardOutput();
  Run.Err = Program.readAllStandardError();
  return Run;
}

// The faults the report's JSON Schema (or another) finds in Jsonl, one line each; empty for none.
QString SchemaFaults(const QByteArray& Jsonl, const char* Schema = SENTAVI_REPORT_SCHEMA) {
  QTemporaryDir Folder;
  QFile Reports(Folder.filePath(QStringLiteral("reports.jsonl")));
  if (!Reports.open(QIODevice::WriteOnly) || Reports.write(Jsonl) != Jsonl.size())
    return QStringLiteral("(could not write the reports)");
  Reports.close();
  QProcess Validator;
  Validator.setProcessChannelMode(QProcess::MergedChannels);
  Validator.start(QStringLiteral(SENTAVI_PYTHON), {QStringLiteral(SENTAVI_VALIDATE_REPORTS),
                                                   QString::fromUtf8(Schema), Reports.fileName()});
  if (!Validator.waitForFinished(RunBoundMs)) return QStringLiteral("(the validator hung)");
  const QString Said = QString::fromUtf8(Validator.readAll());
  if (Validator.exitStatus() == QProcess::NormalExit && Validator.exitCode() == 0) return {};
  return Said.isEmpty() ? QStringLiteral("(the validator failed)") : Said;
}

QList<QJsonObject> ReportsOf(const QByteArray& Jsonl) {
  QList<QJsonObject> Reports;
  for (const QByteArray& Line : Jsonl.split('\n')) {
    if (!Line.isEmpty()) Reports << QJsonDocument::fromJson(Line).object();
  }
  return Reports;
}

// Standard error of a run that had nothing to say but its summary at the end: that one line.
bool OnlySummary(const QByteArray& Err) {
  static const QRegularExpression Summary(
      QStringLiteral("^sentavi-scan: [0-9]+ targets? reported: [0-9]+ nothing found, [0-9]+ "
                     "found, [0-9]+ incomplete, [0-9]+ not scanned, [0-9]+ to retry[^\n]*; "
                     "[0-9.]+ s(, [0-9.]+ per minute)?\n$"));
  return Summary.match(QString::fromUtf8(Err)).hasMatch();
}

// The lines of standard error but the summary at the end.
QStringList NoticesOf(const QByteArray& Err) {
  QStringList Lines = QString::fromUtf8(Err).split(u'\n', Qt::SkipEmptyParts);
  if (!Lines.isEmpty() && OnlySummary(Lines.last().toUtf8() + "\n")) Lines.removeLast();
  return Lines;
}

QString EndOf(const QJsonObject& Report, const char* Key) {
  return Report.value(QStringLiteral("end")).toObject().value(QLatin1StringView(Key)).toString();
}

// The TIDs whose mini-homepages were asked of Service, in the order of their first request.
QStringList TidsAskedOf(const TLoopbackService& Service) {
  static const QRegularExpression Tid(QStringLiteral("[?&]tid=([0-9]+)"));
  QStringList Tids;
  for (const QByteArray& Target : Service.RequestTargets()) {
    const QRegularExpressionMatch Match = Tid.match(QString::fromLatin1(Target));
    if (Match.hasMatch() && !Tids.contains(Match.captured(1))) Tids << Match.captured(1);
  }
  return Tids;
}

QByteArray ReadWhole(const QString& Name) {
  QFile File(Name);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The sample site on a loopback service, and the options that point the program at it.
class ScanProgramTest : public testing::Test {
 protected:
  ScanProgramTest() {
    Service.SetHandler([this](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      return Site.Answer(Request.Target);
    });
  }

  QStringList WithHosts(const QStringList& Arguments) const {
    return QStringList{QStringLiteral("--main-site"), Service.Address(),
                       QStringLiteral("--minihome"), Service.Address()} +
           Arguments;
  }
  TRun Scan(const QStringList& Arguments, const TRunSetup& Setup = {}) {
    return RunProgram(WithHosts(Arguments), Setup);
  }
  QStringList TidsAsked() const { return TidsAskedOf(Service); }

  const TSampleSite Site;
  TLoopbackService Service;
};

// ---- The window's scans, through the program ----

QString ReadExpected(const char* Name) {
  QFile File(QStringLiteral(SENTAVI_TEST_DATA "/e2e/%1.txt").arg(QLatin1StringView(Name)));
  if (!File.open(QIODevice::ReadOnly)) return QStringLiteral("(missing: %1)").arg(File.fileName());
  return QString::fromUtf8(File.readAll());
}

const QRegularExpression StampPattern(
    QStringLiteral("\\[[0-9]{4}\\D[0-9]{2}\\D[0-9]{2} [0-9]{2}\\D[0-9]{2}\\D[0-9]{2}\\] "));

// Text with the readings of the clocks masked: the stamps, and the elapsed time.
QString Masked(QString Text) {
  static const QRegularExpression Elapsed(QStringLiteral("소요시간: [0-9]+\\D[0-9]{3}초"));
  return Text.replace(StampPattern, QStringLiteral("[#] "))
      .replace(Elapsed, QStringLiteral("소요시간: #초"));
}

QString Unstamped(QString Line) {
  const QRegularExpressionMatch Match = StampPattern.match(Line);
  return Match.hasMatch() && Match.capturedStart() == 0 ? Line.mid(Match.capturedLength()) : Line;
}

// The two panes of an expected file, line by line.
struct TPanes {
  QStringList Status;
  QStringList Result;
};

TPanes PanesOf(const QString& Expected) {
  const qsizetype Split = Expected.indexOf(QStringLiteral("\r\n== 결과 ==\r\n"));
  const QString Status = Expected.mid(0, Split).mid(QStringLiteral("== 상태 ==\r\n").size());
  QString Result = Expected.mid(Split + QStringLiteral("\r\n== 결과 ==\r\n").size());
  Result.chop(2);
  return {Status.split(QStringLiteral("\r\n")),
          Result.isEmpty() ? QStringList() : Result.split(QStringLiteral("\r\n"))};
}

// What a jsonl report must say of a scan whose panes are Panes: its end, its findings, its
// unreadable pages, its counts and verdict, its kind and owner, each as the panes show them.
void ExpectReportOfPanes(const QJsonObject& Report, const TPanes& Panes) {
  const QString Ending = Unstamped(Panes.Status.last());
  EXPECT_EQ(Masked(EndOf(Report, "line")), Masked(Ending));
  const bool Completed = Ending.startsWith(QStringLiteral("검사 완료"));
  EXPECT_EQ(EndOf(Report, "outcome"),
            Completed ? QStringLiteral("completed") : QStringLiteral("cancelled"));
  EXPECT_EQ(Unstamped(Panes.Status.first()),
            QStringLiteral("검사 시작 - ") + Report.value(QStringLiteral("kind")).toString());

  QStringList FindingLines;
  for (const QString& Line : Panes.Result) {
    if (Unstamped(Line).startsWith(u'[')) FindingLines << Unstamped(Line);
  }
  QStringList Reported;
  for (const QJsonValue& Finding : Report.value(QStringLiteral("findings")).toArray())
    Reported << Finding.toObject().value(QStringLiteral("line")).toString();
  EXPECT_EQ(Reported, FindingLines);

  QStringList Unreadable;
  for (const QJsonValue& Page : Report.value(QStringLiteral("unreadable_pages")).toArray()) {
    const QString Line = Page.toObject().value(QStringLiteral("line")).toString();
    Unreadable << Line;
    EXPECT_TRUE(std::any_of(Panes.Status.begin(), Panes.Status.end(), [&](const QString& Shown) {
      return Unstamped(Shown) == Line;
    })) << Line.toStdString();
  }
  const QJsonObject Counts = Report.value(QStringLiteral("counts")).toObject();
  EXPECT_EQ(Counts.value(QStringLiteral("unreadable_pages")).toInt(), Unreadable.size());
  const QJsonValue Verdict =
      Report.value(QStringLiteral("verdict")).toObject().value(QStringLiteral("text"));
  if (Completed) {
    EXPECT_EQ(Verdict.toString(), Panes.Result.last());
    EXPECT_TRUE(Panes.Result.contains(QStringLiteral("%1개의 의심스러운 항목이 발견되었습니다.")
                                          .arg(Counts.value(QStringLiteral("suspects")).toInt())));
    EXPECT_TRUE(Panes.Result.contains(QStringLiteral("%1개의 방문자 추적기가 발견되었습니다.")
                                          .arg(Counts.value(QStringLiteral("trackers")).toInt())));
  } else {
    EXPECT_TRUE(Verdict.isNull());
  }
  // The verification's line names the TID and its owner.
  for (const QString& Line : Panes.Status) {
    static const QRegularExpression Verified(QStringLiteral("^TID 확인 - ([0-9]+): (.*)$"));
    const QRegularExpressionMatch Match = Verified.match(Unstamped(Line));
    if (!Match.hasMatch()) continue;
    EXPECT_EQ(Report.value(QStringLiteral("tid")).toString(), Match.captured(1));
    EXPECT_EQ(Report.value(QStringLiteral("owner")).toString(), Match.captured(2));
  }
}

// What a report in one format must show of one of the window's scans, Expected being the
// window's panes (data/e2e/).
struct TPanesCase {
  const TSampleScan& Scan;
  const QString& Expected;
  const TRun& Run;
  const TLoopbackService& Service;
};

// The text report is the header line and the window's panes, byte for byte but for the clocks'
// readings, its lines ending in LF where the window's end in CR LF.
void ExpectTextReport(const TPanesCase& Case) {
  const QString Out = QString::fromUtf8(Case.Run.Out);
  const QString Header =
      QStringLiteral("== 대상: %1 %2 ==\n")
          .arg(Case.Scan.ByDomain ? QStringLiteral("도메인") : QStringLiteral("TID"),
               QLatin1StringView(Case.Scan.Target));
  ASSERT_TRUE(Out.startsWith(Header)) << Out.toStdString();
  EXPECT_FALSE(Out.contains(u'\r'));
  EXPECT_EQ(Masked(Out.mid(Header.size())),
            Masked(QString(Case.Expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
}

// The jsonl report is valid by the schema and says what the panes say.
void ExpectJsonlReport(const TPanesCase& Case) {
  EXPECT_EQ(SchemaFaults(Case.Run.Out), QString());
  const QList<QJsonObject> Reports = ReportsOf(Case.Run.Out);
  ASSERT_EQ(Reports.size(), 1) << Case.Run.Out.toStdString();
  EXPECT_EQ(Reports[0].value(QStringLiteral("target")).toString(),
            QLatin1StringView(Case.Scan.Target));
  EXPECT_EQ(Reports[0].value(QStringLiteral("domain")).toBool(), Case.Scan.ByDomain);
  EXPECT_EQ(Reports[0].value(QStringLiteral("requests")).toInt(),
            int(Case.Service.Requests().size()));
  ExpectReportOfPanes(Reports[0], PanesOf(Case.Expected));
}

// The records of a CSV file as a strict reader reads them (cli/CsvRows.py), or what is wrong
// with the file.
struct TCsv {
  QString Fault;  // empty when it is CSV exactly as RFC 4180 writes it
  QList<QStringList> Rows;
};

TCsv CsvOf(const QByteArray& Csv) {
  QTemporaryDir Folder;
  QFile Reports(Folder.filePath(QStringLiteral("reports.csv")));
  if (!Reports.open(QIODevice::WriteOnly) || Reports.write(Csv) != Csv.size())
    return {QStringLiteral("(could not write the reports)"), {}};
  Reports.close();
  QProcess Reader;
  Reader.start(QStringLiteral(SENTAVI_PYTHON),
               {QStringLiteral(SENTAVI_CSV_ROWS), Reports.fileName()});
  if (!Reader.waitForFinished(RunBoundMs)) return {QStringLiteral("(the reader hung)"), {}};
  const QByteArray Said = Reader.readAllStandardOutput();
  if (Reader.exitStatus() != QProcess::NormalExit || Reader.exitCode() != 0)
    return {Said.isEmpty() ? QStringLiteral("(the reader failed)") : QString::fromUtf8(Said), {}};
  TCsv Read;
  for (const QJsonValue Row : QJsonDocument::fromJson(Said).array()) {
    QStringList Fields;
    for (const QJsonValue Field : Row.toArray()) Fields << Field.toString();
    Read.Rows << Fields;
  }
  return Read;
}

// The header row of a CSV report.
const QStringList CsvColumns = {"target",
                                "domain",
                                "owner",
                                "outcome",
                                "verdict_level",
                                "section",
                                "rule",
                                "list",
                                "url",
                                "post",
                                "time",
                                "kind",
                                "items",
                                "end",
                                "state",
                                "tries",
                                "unreadable_pages",
                                "unexamined_items",
                                "row",
                                "rows"};

QString Column(const QStringList& Row, const char* Name) {
  return Row.value(CsvColumns.indexOf(QLatin1StringView(Name)));
}

// The CSV report is its header row, then one row per finding line of the result pane (one row
// when there is none), each saying what the panes say of the scan and the finding.
void ExpectCsvReport(const TPanesCase& Case) {
  const TCsv Csv = CsvOf(Case.Run.Out);
  ASSERT_EQ(Csv.Fault, QString()) << Case.Run.Out.toStdString();
  ASSERT_FALSE(Csv.Rows.isEmpty());
  EXPECT_EQ(Csv.Rows[0], CsvColumns);
  const QList<QStringList> Rows = Csv.Rows.mid(1);
  const TPanes Panes = PanesOf(Case.Expected);
  QStringList FindingLines;
  for (const QString& Line : Panes.Result) {
    if (Unstamped(Line).startsWith(u'[')) FindingLines << Unstamped(Line);
  }
  ASSERT_EQ(Rows.size(), std::max<qsizetype>(1, FindingLines.size())) << Case.Run.Out.toStdString();
  const QString Ending = Unstamped(Panes.Status.last());
  QString Owner;
  int Unreadable = 0;
  for (const QString& Line : Panes.Status) {
    static const QRegularExpression Verified(QStringLiteral("^TID 확인 - [0-9]+: (.*)$"));
    const QRegularExpressionMatch Match = Verified.match(Unstamped(Line));
    if (Match.hasMatch()) Owner = Match.captured(1);
    if (Unstamped(Line).startsWith(QStringLiteral("페이지를 가져오지 못함"))) ++Unreadable;
  }
  static const QRegularExpression Time(QStringLiteral(
      "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}$"));
  for (qsizetype I = 0; I < Rows.size(); ++I) {
    const QStringList& Row = Rows[I];
    SCOPED_TRACE(Row.join(u',').toStdString());
    ASSERT_EQ(Row.size(), CsvColumns.size());
    EXPECT_EQ(Column(Row, "target"), QLatin1StringView(Case.Scan.Target));
    EXPECT_EQ(Column(Row, "domain"), Case.Scan.ByDomain ? u"true" : u"false");
    EXPECT_EQ(Column(Row, "owner"), Owner);
    EXPECT_EQ(Column(Row, "outcome"), Ending.startsWith(QStringLiteral("검사 완료"))
                                          ? QStringLiteral("completed")
                                          : QStringLiteral("cancelled"));
    EXPECT_EQ(Masked(Column(Row, "end")), Masked(Ending));
    EXPECT_EQ(Column(Row, "kind"), ScanKinds[Case.Scan.Kind].Name);
    EXPECT_EQ(Column(Row, "items"), QStringLiteral("초기화면,소개,다이어리,사진첩,게시판"));
    EXPECT_EQ(Column(Row, "unreadable_pages"), QString::number(Unreadable));
    // Every scan of the sample site ends final: its one unreadable page is a server's error.
    EXPECT_EQ(Column(Row, "state"), QStringLiteral("final"));
    EXPECT_EQ(Column(Row, "tries"), QStringLiteral("1"));
    EXPECT_EQ(Column(Row, "row"), QString::number(I + 1));
    EXPECT_EQ(Column(Row, "rows"), QString::number(Rows.size()));
    EXPECT_TRUE(Time.match(Column(Row, "time")).hasMatch());
    if (FindingLines.isEmpty()) {
      EXPECT_EQ(Column(Row, "verdict_level"), QStringLiteral("0"));
      for (const char* Empty : {"section", "rule", "list", "url", "post"})
        EXPECT_EQ(Column(Row, Empty), QString()) << Empty;
      continue;
    }
    EXPECT_GT(Column(Row, "verdict_level").toInt(), 0);
    EXPECT_FALSE(Column(Row, "rule").isEmpty());
    EXPECT_TRUE(Column(Row, "url").startsWith(QStringLiteral("http://")));
    // A line names its post, but the home screen's, which names the picture it found.
    const QString Section = Column(Row, "section");
    if (Section != CheckItems[ciHomeScreen].Caption) {
      EXPECT_TRUE(FindingLines[I].endsWith(u' ' + Column(Row, "post")))
          << FindingLines[I].toStdString();
    }
  }
}

// Every format of the program, by its name, and what its report must show: a new format
// fails here until it says what it shows.
const std::map<QString, void (*)(const TPanesCase&)> PanesChecks = {
    {QStringLiteral("text"), ExpectTextReport},
    {QStringLiteral("jsonl"), ExpectJsonlReport},
    {QStringLiteral("csv"), ExpectCsvReport},
};

class ScanProgramPanes
    : public ScanProgramTest,
      public testing::WithParamInterface<std::tuple<TSampleScan, const TReportFormat*, int>> {};

// The program's report of each of the window's scans, in each format, says what the window's
// panes show. One page at a time and six at once, the answers arriving late and in pieces.
TEST_P(ScanProgramPanes, ReportWhatTheWindowShows) {
  const auto& [Case, Format, Transfers] = GetParam();
  const auto Check = PanesChecks.find(Format->Name.toString());
  ASSERT_NE(Check, PanesChecks.end())
      << "no check of the format " << Format->Name.toString().toStdString();
  Service.SetNetwork([](const TRecordedRequest& Request) {
    return TDelivery{.Delay = 1ms * (Request.Target.size() % 5), .Pieces = 3, .Over = 3ms};
  });
  QStringList Arguments = {QStringLiteral("--kind"),      KindOptionName(ScanKinds[Case.Kind]),
                           QStringLiteral("--transfers"), QString::number(Transfers),
                           QStringLiteral("--format"),    Format->Name.toString()};
  if (Case.ByDomain) Arguments << QStringLiteral("--domain");
  Arguments << QLatin1StringView(Case.Target);
  const TRun Run = Scan(Arguments);
  EXPECT_TRUE(OnlySummary(Run.Err)) << Run.Err.toStdString();
  const QString Expected = ReadExpected(Case.Name);
  Check->second({Case, Expected, Run, Service});
}

// The test's name of a format: its own, capitalised ("Jsonl").
std::string FormatTestName(const TReportFormat& Format) {
  const QString Name = Format.Name.toString();
  return (Name.left(1).toUpper() + Name.mid(1)).toStdString();
}

// The formats that write a scan's report (a survey's summary is another matter).
std::vector<const TReportFormat*> ScanReportFormats() {
  std::vector<const TReportFormat*> Formats;
  for (const TReportFormat* Format : ReportFormats()) {
    if (Format->Report != nullptr) Formats.push_back(Format);
  }
  return Formats;
}

INSTANTIATE_TEST_SUITE_P(SampleSite, ScanProgramPanes,
                         testing::Combine(testing::ValuesIn(SampleScans),
                                          testing::ValuesIn(ScanReportFormats()),
                                          testing::Values(1, 6)),
                         [](const testing::TestParamInfo<ScanProgramPanes::ParamType>& Info) {
                           return std::string(std::get<0>(Info.param).Name) + "_" +
                                  FormatTestName(*std::get<1>(Info.param)) + "_" +
                                  std::to_string(std::get<2>(Info.param)) + "AtOnce";
                         });

// ---- Exit statuses ----

// The hosts a case points the program at.
enum TServer {
  SampleSite,
  ServerError,  // a service that answers every request with 503
  NoServer,     // a port where nothing listens
};

TEST_F(ScanProgramTest, ExitStatusIsTheHighestOfItsTargets) {
  TLoopbackService Failing;
  Failing.SetFallback(TCannedAnswer::Status(503, "Service Unavailable"));
  const struct {
    const char* Name;
    QStringList Arguments;
    int Status;
    QByteArray Input = {};
    TServer Server = SampleSite;
    bool Requests = true;  // whether anything is asked of the server
  } Cases[] = {
      {.Name = "nothing found", .Arguments = {"31415926"}, .Status = 0},
      {.Name = "tracker found", .Arguments = {"27182818"}, .Status = 1},
      {.Name = "suspects found", .Arguments = {"16180339"}, .Status = 1},
      {.Name = "pages unread", .Arguments = {"22360679"}, .Status = 2},
      {.Name = "blocked", .Arguments = {"14142135"}, .Status = 3},
      {.Name = "invalid TID", .Arguments = {"99999999"}, .Status = 3},
      {.Name = "invalid domain", .Arguments = {"--domain", "nobody"}, .Status = 3},
      {.Name = "no connection", .Arguments = {"31415926"}, .Status = 75, .Server = NoServer},
      {.Name = "server error", .Arguments = {"31415926"}, .Status = 75, .Server = ServerError},
      {.Name = "too long for the box",
       .Arguments = {"123456789012345678901234567890123"},
       .Status = 3,
       .Requests = false},
      {.Name = "control character",
       .Arguments = {"-"},
       .Status = 3,
       .Input = "3141\x1b[2J5926\n",
       .Requests = false},
      {.Name = "found beside unread", .Arguments = {"22360679", "27182818"}, .Status = 2},
      {.Name = "found beside clean", .Arguments = {"31415926", "27182818"}, .Status = 1},
      {.Name = "not scanned beside found",
       .Arguments = {"-"},
       .Status = 3,
       .Input = "27182818\n99999999\n31415926\n"},
      {.Name = "empty list",
       .Arguments = {},
       .Status = 0,
       .Input = "# none\n\n",
       .Requests = false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Service.ClearRequests();
    const QString Host = Case.Server == SampleSite ? Service.Address()
                         : Case.Server == NoServer ? QStringLiteral("127.0.0.1:1")
                                                   : Failing.Address();
    const TRun Run =
        RunProgram(QStringList{QStringLiteral("--main-site"), Host, QStringLiteral("--minihome"),
                               Host, QStringLiteral("--format"), QStringLiteral("jsonl"),
                               QStringLiteral("--retry-pause"), QStringLiteral("0")} +
                       Case.Arguments,
                   {.Input = Case.Input});
    EXPECT_EQ(Run.Status, Case.Status) << Run.Err.toStdString();
    // Only a target that met no server is tried again, and says so.
    const QStringList Notices = NoticesOf(Run.Err);
    EXPECT_EQ(Notices.size(), Case.Server == NoServer ? 3 : 0) << Run.Err.toStdString();
    for (const QString& Notice : Notices)
      EXPECT_TRUE(Notice.contains(QStringLiteral("no server at %1; trying again").arg(Host)))
          << Notice.toStdString();
    EXPECT_TRUE(QString::fromUtf8(Run.Err).endsWith(u'\n'));
    EXPECT_EQ(SchemaFaults(Run.Out), QString());
    int Requests = 0;
    for (const QJsonObject& Report : ReportsOf(Run.Out))
      Requests += Report.value(QStringLiteral("requests")).toInt();
    if (Case.Server == SampleSite) {
      EXPECT_EQ(Requests, int(Service.Requests().size()));
    }
    EXPECT_EQ(Requests > 0, Case.Requests) << Run.Out.toStdString();
  }
}

// The program reads its targets as the window does: sent as the value they are, a pasted
// address of the service naming its member whichever the choice.
TEST_F(ScanProgramTest, TargetsAreReadAsTheWindowReadsThem) {
  // As short as the window's box needs it (a member the sample site does not have).
  const QString MiniHomeAddress = QStringLiteral("http://%1/?tid=1").arg(Service.Address());
  const QString MainSiteAddress = QStringLiteral("http://%1/haneul").arg(Service.Address());
  const struct {
    QStringList Arguments;
    QByteArray FirstRequest;
    QString Tid;  // the TID the report names; empty: none
    int Status;
  } Cases[] = {
      {{"27182818&x=1"},
       "/pims/main/pims_main4.asp?urlstr=&tid=27182818%26x%3D1",
       "27182818&x=1",
       3},
      {{"--domain", MiniHomeAddress}, "/pims/main/pims_main4.asp?urlstr=&tid=1", "1", 3},
      {{MainSiteAddress}, "/haneul", "", 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.join(u' ').toStdString());
    Service.ClearRequests();
    const TRun Run =
        Scan(QStringList{QStringLiteral("--format"), QStringLiteral("jsonl")} + Case.Arguments);
    EXPECT_EQ(Run.Status, Case.Status) << Run.Err.toStdString();
    ASSERT_FALSE(Service.RequestTargets().isEmpty());
    EXPECT_EQ(Service.RequestTargets().front(), Case.FirstRequest);
    for (const QByteArray& Target : Service.RequestTargets()) EXPECT_FALSE(Target.contains("&x=1"));
    const QList<QJsonObject> Reports = ReportsOf(Run.Out);
    ASSERT_EQ(Reports.size(), 1);
    if (!Case.Tid.isEmpty()) {
      EXPECT_EQ(Reports[0].value(QStringLiteral("tid")).toString(), Case.Tid);
    }
  }
}

// A scan whose every section page fails examined nothing: it is incomplete, and its verdict
// says so in the panes and in its own value, not "nothing found".
TEST_F(ScanProgramTest, VerdictOverNothingExaminedIsIncomplete) {
  TLoopbackService Failing;
  Failing.SetFallback(TCannedAnswer::Status(503, "Service Unavailable"));
  Failing.ServePage("/pims/main/pims_main4.asp?urlstr=&tid=1",
                    "<script>parent.document.title = \"Kim: mini\";</script>");
  const QString Host = Failing.Address();
  const TRun Run =
      RunProgram({QStringLiteral("--main-site"), Host, QStringLiteral("--minihome"), Host,
                  QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--items"),
                  QStringLiteral("intro,diary,photo,board"), QStringLiteral("1")});
  EXPECT_EQ(Run.Status, 2) << Run.Err.toStdString();
  EXPECT_EQ(SchemaFaults(Run.Out), QString());
  const QList<QJsonObject> Reports = ReportsOf(Run.Out);
  ASSERT_EQ(Reports.size(), 1);
  const QJsonObject Verdict = Reports[0].value(QStringLiteral("verdict")).toObject();
  EXPECT_EQ(Verdict.value(QStringLiteral("value")).toString(), QStringLiteral("not_examined"));
  EXPECT_EQ(Verdict.value(QStringLiteral("text")).toString(),
            QStringLiteral("가져온 글이 없어 방문자 추적기 사용 여부를 알 수 없습니다."));
  EXPECT_EQ(Reports[0]
                .value(QStringLiteral("counts"))
                .toObject()
                .value(QStringLiteral("unreadable_pages"))
                .toInt(),
            6);
}

// ---- Bad input ----

// A command line that is wrong says what is wrong in one line, then where the help is, and
// exits 64; nothing is asked of the service and nothing is reported.
TEST_F(ScanProgramTest, BadCommandLineIsAUsageError) {
  const QStringList Cases[] = {
      {"--colour", "31415926"},
      {"--kind", "fast", "31415926"},
      {"--items", "home,garden", "31415926"},
      {"--items", "", "31415926"},
      {"--transfers", "0", "31415926"},
      {"--transfers", "7", "31415926"},
      {"--transfers", "2x", "31415926"},
      {"--transfers", "13", "--members-at-once", "2", "31415926"},
      {"--members-at-once", "0", "31415926"},
      {"--members-at-once", "17", "31415926"},
      {"--members-at-once", "two", "31415926"},
      {"--format", "xml", "31415926"},
      {"--shard", "3/3", "31415926"},
      {"--shard", "1", "31415926"},
      {"--shard", "-1/2", "31415926"},
      {"--shard", "0/0", "31415926"},
      {"--shard", "1/2/3", "31415926"},
      {"--pause", "-5", "31415926"},
      {"--minihome", "127.0.0.1/x", "31415926"},
      {"--main-site", "user@127.0.0.1", "31415926"},
      {"--minihome", "127.0.0.1:70000", "31415926"},
      {"--resume", "31415926"},
      {"--resume-any-scan", "--output", "x.jsonl", "--format", "jsonl", "31415926"},
      {"--retry-pause", "-1", "31415926"},
      {"--compare", "old.jsonl"},
      {"--compare", "old.jsonl", "new.jsonl", "more.jsonl"},
      {"--compare", "old.jsonl", "-"},
      {"--compare", "old.jsonl", "new.jsonl", "--format", "csv"},
      {"--resume", "--output", "x.txt", "--format", "text", "31415926"},
      {"--kind"},
      {""},
      {"31415926", "  "},
      {"--input", "members.txt", "31415926"},
      {"--input", ""},
      {"--progress-interval", "x"},
      {"--merge", "merged.jsonl"},
      {"--merge", "merged.jsonl", "-"},
      {"--merge", "merged.jsonl", "--compare", "old.jsonl", "new.jsonl"},
      {"--merge", "merged.jsonl", "--format", "csv", "reports.jsonl"},
  };
  for (const QStringList& Arguments : Cases) {
    SCOPED_TRACE(Arguments.join(u' ').toStdString());
    const TRun Run = Scan(Arguments);
    EXPECT_EQ(Run.Status, 64);
    const QList<QByteArray> Lines = Run.Err.split('\n');
    ASSERT_EQ(Lines.size(), 3) << Run.Err.toStdString();
    EXPECT_TRUE(Lines[0].startsWith("sentavi-scan: ")) << Run.Err.toStdString();
    EXPECT_GT(Lines[0].size(), qsizetype(std::strlen("sentavi-scan: ")));
    EXPECT_EQ(Lines[1], "Try 'sentavi-scan --help' for more information.");
    EXPECT_EQ(Lines[2], "");
    EXPECT_TRUE(Run.Out.isEmpty());
  }
  EXPECT_EQ(Service.Requests().size(), 0u);
}

// An output file that cannot be written ends the run with 73 before anything is asked.
TEST_F(ScanProgramTest, UnwritableOutputStopsBeforeAnyRequest) {
  QTemporaryDir Folder;
  for (const QString& File :
       {Folder.path(), Folder.filePath(QStringLiteral("no-such-folder/reports.jsonl"))}) {
    const TRun Run = Scan({QStringLiteral("--output"), File, QStringLiteral("31415926")});
    EXPECT_EQ(Run.Status, 73) << File.toStdString();
    EXPECT_TRUE(Run.Err.startsWith("sentavi-scan: cannot write to ")) << Run.Err.toStdString();
  }
  EXPECT_EQ(Service.Requests().size(), 0u);
}

// Standard output closed from the start, or by its reader going away: the run ends quietly,
// with the status of a program that the closed pipe ends, and scans no further target.
TEST_F(ScanProgramTest, ClosedOutputEndsTheRunQuietly) {
  const TRun Closed = Scan({QStringLiteral("31415926")}, {.InChild = [] { close(STDOUT_FILENO); }});
  EXPECT_EQ(Closed.Status, 141);
  EXPECT_TRUE(Closed.Err.isEmpty()) << Closed.Err.toStdString();
  EXPECT_EQ(Service.Requests().size(), 0u);

  int Pipe[2];
  ASSERT_EQ(pipe2(Pipe, O_CLOEXEC), 0);
  close(Pipe[0]);
  const int WriteEnd = Pipe[1];
  const TRun Gone = Scan({QStringLiteral("31415926"), QStringLiteral("27182818")},
                         {.InChild = [WriteEnd] { dup2(WriteEnd, STDOUT_FILENO); }});
  close(WriteEnd);
  EXPECT_EQ(Gone.Status, 141);
  EXPECT_TRUE(Gone.Err.isEmpty()) << Gone.Err.toStdString();
  EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("31415926")});
}

// ---- Ctrl+C ----

// Whether SIGINT waits to be delivered to the process Pid.
bool InterruptPending(qint64 Pid) {
  QFile Status(QStringLiteral("/proc/%1/status").arg(Pid));
  if (!Status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& Line : Status.readAll().split('\n')) {
    if (Line.startsWith("ShdPnd:") || Line.startsWith("SigPnd:")) {
      if (Line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ull << (SIGINT - 1))) return true;
    }
  }
  return false;
}

// Ctrl+C in the middle of a target's sections, or SIGTERM (which a batch engine sends to stop
// a job): the scan stops as 중지 stops it, its report says so, no further target is scanned,
// and the run exits 130 (143). --resume then scans the stopped target again and the one never
// reached.
TEST_F(ScanProgramTest, InterruptStopsTheTargetAndResumeFinishesTheList) {
  for (const auto& [Signal, Status] : {std::pair(SIGINT, 130), std::pair(SIGTERM, 143)}) {
    SCOPED_TRACE(Signal);
    Service.ClearRequests();
    QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
    std::atomic<qint64> Pid = 0;
    std::atomic<bool> Interrupted = false;
    const int Sent = Signal;
    Service.OnRequest([&Pid, &Interrupted, Sent](const TRecordedRequest& Request) {
      // Never kill(0): that would interrupt this test's own process group.
      const qint64 Program = Pid;
      if (Program > 0 && Request.Target.contains("board_view") && !Interrupted.exchange(true))
        kill(static_cast<pid_t>(Program), Sent);
    });
    const QStringList Arguments = {QStringLiteral("--kind"),   QStringLiteral("detailed"),
                                   QStringLiteral("--format"), QStringLiteral("jsonl"),
                                   QStringLiteral("--output"), File,
                                   QStringLiteral("17320508"), QStringLiteral("31415926")};
    const TRun Run = Scan(Arguments, {.WhileRunning = [&](QProcess& P) { Pid = P.processId(); }});
    Service.OnRequest({});
    // The pid is known only once the program runs; a request before that finds none.
    ASSERT_TRUE(Interrupted);
    EXPECT_EQ(Run.Status, Status) << Run.Err.toStdString();
    EXPECT_TRUE(OnlySummary(Run.Err)) << Run.Err.toStdString();
    EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("17320508")});
    QFile Written(File);
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    const QByteArray Jsonl = Written.readAll();
    Written.close();
    EXPECT_EQ(SchemaFaults(Jsonl), QString());
    const QList<QJsonObject> Reports = ReportsOf(Jsonl);
    ASSERT_EQ(Reports.size(), 1);
    EXPECT_EQ(EndOf(Reports[0], "outcome"), QStringLiteral("stopped"));
    EXPECT_EQ(EndOf(Reports[0], "line"), QStringLiteral("검사 중단"));

    Service.ClearRequests();
    const TRun Resumed = Scan(QStringList{QStringLiteral("--resume")} + Arguments);
    EXPECT_EQ(Resumed.Status, 1) << Resumed.Err.toStdString();
    EXPECT_EQ(TidsAsked(), (QStringList{QStringLiteral("17320508"), QStringLiteral("31415926")}));
    ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
    const QList<QJsonObject> All = ReportsOf(Written.readAll());
    ASSERT_EQ(All.size(), 3);
    EXPECT_EQ(EndOf(All[1], "outcome"), QStringLiteral("completed"));
    EXPECT_EQ(EndOf(All[2], "outcome"), QStringLiteral("completed"));
  }
}

// Ctrl+C during the pause between two targets ends the pause at once, and the run. The pause
// lies between two starts: with places free for several members, the second still waits.
TEST_F(ScanProgramTest, InterruptEndsThePause) {
  for (const char* Members : {"1", "4"}) {
    SCOPED_TRACE(Members);
    Service.ClearRequests();
    const TRun Run = Scan(
        {QStringLiteral("--pause"), QStringLiteral("600000"), QStringLiteral("--members-at-once"),
         QLatin1StringView(Members), QStringLiteral("31415926"), QStringLiteral("27182818")},
        {.WhileRunning = [](QProcess& Program) {
          ASSERT_TRUE(QTest::qWaitFor(
              [&] { return Program.bytesAvailable() > 0 && Program.peek(1 << 20).endsWith("\n"); },
              RunBoundMs));
          kill(Program.processId(), SIGINT);
        }});
    EXPECT_EQ(Run.Status, 130);
    EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("31415926")});
  }
}

// Whether the main thread of process Pid waits in a write to its standard output.
bool WritingOutput(qint64 Pid) {
  QFile Call(QStringLiteral("/proc/%1/syscall").arg(Pid));
  if (!Call.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> Fields = Call.readAll().split(' ');
  return Fields.size() > 1 && Fields[0] == QByteArray::number(SYS_write) && Fields[1] == "0x1";
}

// A second Ctrl+C ends the program at once, even where the first cannot be handled: here the
// program waits to write its report into a full pipe that nobody reads.
TEST_F(ScanProgramTest, SecondInterruptEndsTheProgramAtOnce) {
  int Pipe[2];
  ASSERT_EQ(pipe2(Pipe, O_CLOEXEC | O_NONBLOCK), 0);
  fcntl(Pipe[1], F_SETPIPE_SZ, 4096);
  const QByteArray Filler(4096, 'x');
  while (write(Pipe[1], Filler.constData(), Filler.size()) > 0) {
  }
  // The program shares the pipe's flags: its writes must wait.
  ASSERT_EQ(fcntl(Pipe[1], F_SETFL, 0), 0);
  const int WriteEnd = Pipe[1];
  const TRun Run =
      Scan({QStringLiteral("31415926"), QStringLiteral("27182818")},
           {.InChild = [WriteEnd] { dup2(WriteEnd, STDOUT_FILENO); },
            .WhileRunning =
                [&](QProcess& Program) {
                  close(WriteEnd);
                  const qint64 Pid = Program.processId();
                  ASSERT_TRUE(QTest::qWaitFor([&] { return WritingOutput(Pid); }, RunBoundMs));
                  kill(static_cast<pid_t>(Pid), SIGINT);
                  ASSERT_TRUE(QTest::qWaitFor([&] { return !InterruptPending(Pid); }, RunBoundMs));
                  EXPECT_TRUE(WritingOutput(Pid));
                  kill(static_cast<pid_t>(Pid), SIGINT);
                }});
  close(Pipe[0]);
  EXPECT_EQ(Run.Status, 130);
  EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("31415926")});
}

// ---- Lists: shards and resume ----

// N runs, each with its own shard of one list and its own file, report every target of the list
// once, and each only those at its places.
TEST_F(ScanProgramTest, ShardsSplitAListWithNeitherGapNorOverlap) {
  QByteArray List = "# the sample members\n";
  QStringList Targets;
  for (const TSampleMember& Member : Site.Members()) Targets << Member.TID;
  Targets << QStringLiteral("99999999") << QStringLiteral("1234567890123456789012345678901234");
  for (const QString& Target : Targets) List += Target.toUtf8() + "\n\n";
  QTemporaryDir Folder;
  for (const int Count : {1, 3, 4}) {
    SCOPED_TRACE(Count);
    QStringList Reported;
    for (int Index = 0; Index < Count; ++Index) {
      const QString File =
          Folder.filePath(QStringLiteral("shard-%1-of-%2.jsonl").arg(Index).arg(Count));
      const TRun Run =
          Scan({QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--output"),
                File, QStringLiteral("--shard"), QStringLiteral("%1/%2").arg(Index).arg(Count)},
               {.Input = List});
      EXPECT_GE(Run.Status, 1);
      EXPECT_TRUE(OnlySummary(Run.Err)) << Run.Err.toStdString();
      QFile Written(File);
      ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
      const QByteArray Jsonl = Written.readAll();
      EXPECT_EQ(SchemaFaults(Jsonl), QString());
      QStringList Shard;
      for (const QJsonObject& Report : ReportsOf(Jsonl))
        Shard << Report.value(QStringLiteral("target")).toString();
      QStringList Expected;
      for (qsizetype Place = Index; Place < Targets.size(); Place += Count)
        Expected << Targets[Place];
      EXPECT_EQ(Shard, Expected) << Index;
      Reported << Shard;
    }
    Reported.sort();
    QStringList All = Targets;
    All.sort();
    EXPECT_EQ(Reported, All);
  }
}

// A run cut off in the middle of its last report (a full disk, a kill): the next run on the
// file drops the cut line before it appends, keeps it in FILE.cut and says so; --resume then
// passes over the whole reports and scans the target of the cut one again, so that every line
// of the file is a whole report.
TEST_F(ScanProgramTest, ResumeRepairsACutLastLineAndScansItsTargetAgain) {
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
  const QStringList Arguments = {QStringLiteral("--format"), QStringLiteral("jsonl"),
                                 QStringLiteral("--output"), File,
                                 QStringLiteral("--resume"), QStringLiteral("-")};
  const QByteArray List = "31415926\n27182818\n16180339\n";
  const TRun First = Scan(Arguments, {.Input = List});
  ASSERT_EQ(First.Status, 1);
  QFile Written(File);
  ASSERT_TRUE(Written.open(QIODevice::ReadWrite));
  const QByteArray Whole = Written.readAll();
  ASSERT_EQ(ReportsOf(Whole).size(), 3);
  const qsizetype LastStart = Whole.lastIndexOf('\n', Whole.size() - 2) + 1;
  const qsizetype CutAt = LastStart + (Whole.size() - LastStart) / 2;
  ASSERT_TRUE(Written.resize(CutAt));
  Written.close();

  Service.ClearRequests();
  const TRun Resumed = Scan(Arguments, {.Input = List});
  EXPECT_EQ(Resumed.Status, 1);
  EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("16180339")});
  const QStringList Notices = NoticesOf(Resumed.Err);
  ASSERT_EQ(Notices.size(), 1) << Resumed.Err.toStdString();
  EXPECT_TRUE(
      Notices[0].contains(QStringLiteral("last line was cut (%1 bytes").arg(CutAt - LastStart)))
      << Notices[0].toStdString();
  EXPECT_TRUE(Notices[0].endsWith(File + QStringLiteral(".cut"))) << Notices[0].toStdString();
  QFile Cut(File + QStringLiteral(".cut"));
  ASSERT_TRUE(Cut.open(QIODevice::ReadOnly));
  EXPECT_EQ(Cut.readAll(), Whole.mid(LastStart, CutAt - LastStart) + "\n");
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  const QByteArray Repaired = Written.readAll();
  Written.close();
  EXPECT_EQ(SchemaFaults(Repaired), QString());
  EXPECT_TRUE(Repaired.startsWith(Whole.left(LastStart)));
  const QList<QJsonObject> Reports = ReportsOf(Repaired);
  ASSERT_EQ(Reports.size(), 3);
  EXPECT_EQ(Reports[2].value(QStringLiteral("target")).toString(), QStringLiteral("16180339"));

  // All reported now: nothing is asked, and the summary says why.
  Service.ClearRequests();
  const TRun Done = Scan(Arguments, {.Input = List});
  EXPECT_EQ(Done.Status, 0);
  EXPECT_EQ(Service.Requests().size(), 0u);
  EXPECT_TRUE(
      Done.Err.contains(": 0 targets reported: 0 nothing found, 0 found, 0 incomplete, 0 "
                        "not scanned, 0 to retry; 3 already reported; "))
      << Done.Err.toStdString();
  // A member listed twice is one member already reported.
  const TRun Twice = Scan(Arguments, {.Input = List + "27182818\n"});
  EXPECT_EQ(Twice.Status, 0);
  EXPECT_TRUE(Twice.Err.contains("; 3 already reported; 1 listed again, skipped; "))
      << Twice.Err.toStdString();
}

// A list is scanned as its lines arrive: the first target's report is out before the list
// goes on. A target listed again is scanned once, which standard error says once per target,
// and the summary counts.
TEST_F(ScanProgramTest, ListIsScannedAsItArrivesEachTargetOnce) {
  const TRun Run = Scan(
      {QStringLiteral("--format"), QStringLiteral("jsonl")},
      {.Input = "31415926\n", .KeepInputOpen = true, .WhileRunning = [this](QProcess& Program) {
         ASSERT_TRUE(
             QTest::qWaitFor([&] { return Program.peek(1 << 24).endsWith("\n"); }, RunBoundMs));
         EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("31415926")});
         Program.write("27182818\n31415926\n  31415926\t\n27182818\n");
         Program.closeWriteChannel();
       }});
  EXPECT_EQ(Run.Status, 1) << Run.Err.toStdString();
  EXPECT_EQ(SchemaFaults(Run.Out), QString());
  QStringList Reported;
  int Requests = 0;
  for (const QJsonObject& Report : ReportsOf(Run.Out)) {
    Reported << Report.value(QStringLiteral("target")).toString();
    Requests += Report.value(QStringLiteral("requests")).toInt();
  }
  EXPECT_EQ(Reported, (QStringList{QStringLiteral("31415926"), QStringLiteral("27182818")}));
  EXPECT_EQ(Requests, int(Service.Requests().size()));
  EXPECT_EQ(
      NoticesOf(Run.Err),
      (QStringList{QStringLiteral("sentavi-scan: 31415926 is listed again: scanned once only"),
                   QStringLiteral("sentavi-scan: 27182818 is listed again: scanned once only")}));
  EXPECT_TRUE(Run.Err.contains("; 3 listed again, skipped; ")) << Run.Err.toStdString();
}

// A signal while the list's next line is awaited ends the run at once, with the reports made
// so far and the summary: a producer that is slow to write does not keep SIGTERM waiting.
TEST_F(ScanProgramTest, SignalWhileTheListIsAwaitedEndsTheRun) {
  for (const auto& [Signal, Status] : {std::pair(SIGINT, 130), std::pair(SIGTERM, 143)}) {
    SCOPED_TRACE(Signal);
    const int Sent = Signal;
    const TRun Run = Scan(
        {QStringLiteral("--format"), QStringLiteral("jsonl")},
        {.Input = "31415926\n", .KeepInputOpen = true, .WhileRunning = [Sent](QProcess& Program) {
           ASSERT_TRUE(
               QTest::qWaitFor([&] { return Program.peek(1 << 24).endsWith("\n"); }, RunBoundMs));
           kill(static_cast<pid_t>(Program.processId()), Sent);
         }});
    EXPECT_EQ(Run.Status, Status);
    EXPECT_EQ(ReportsOf(Run.Out).size(), 1);
    EXPECT_TRUE(
        Run.Err.contains(": 1 target reported: 1 nothing found, 0 found, 0 incomplete, 0 "
                         "not scanned, 0 to retry; "))
        << Run.Err.toStdString();
  }
}

// Two runs on one output file: the second exits 73 at once, before it asks anything, and the
// first goes on; once the first has ended, the file takes the next run.
TEST_F(ScanProgramTest, ASecondRunOnOneOutputFileStopsAtOnce) {
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
  TRun Second;
  const TRun First = Scan(
      {QStringLiteral("--pause"), QStringLiteral("600000"), QStringLiteral("--output"), File,
       QStringLiteral("31415926"), QStringLiteral("27182818")},
      {.WhileRunning = [&](QProcess& Program) {
        // Its first report is in: the run pauses before its second target.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ReadWhole(File).endsWith("\n"); }, RunBoundMs));
        Second = Scan({QStringLiteral("--output"), File, QStringLiteral("16180339")});
        kill(static_cast<pid_t>(Program.processId()), SIGINT);
      }});
  EXPECT_EQ(Second.Status, 73);
  EXPECT_EQ(Second.Err, "sentavi-scan: cannot write to " + File.toUtf8() +
                            ": another run of sentavi-scan is writing to it\n");
  EXPECT_EQ(First.Status, 130);
  EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("31415926")});

  const TRun Next = Scan({QStringLiteral("--output"), File, QStringLiteral("16180339")});
  EXPECT_EQ(Next.Status, 1) << Next.Err.toStdString();
}

// The members of the outage tests, and a run of the program while the service is down (nothing
// listens where it should be), the new tries 10 ms apart at first.
const QStringList OutageTargets = {QStringLiteral("31415926"), QStringLiteral("27182818"),
                                   QStringLiteral("16180339"), QStringLiteral("17320508"),
                                   QStringLiteral("22360679")};

TRun RunWhileDown(const QStringList& Arguments) {
  const QString Down = QStringLiteral("127.0.0.1:1");
  return RunProgram(QStringList{QStringLiteral("--main-site"), Down, QStringLiteral("--minihome"),
                                Down, QStringLiteral("--retry-pause"), QStringLiteral("10")} +
                    Arguments);
}

// While the service is down, a target that met no server is tried again after growing pauses,
// each said; after three targets in a row the run stops, the rest of the list unreported.
// Once the service is back, --resume scans the targets that met no server and those never
// reached, and only those.
TEST_F(ScanProgramTest, OutageStopsTheRunAndResumeScansTheRest) {
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
  const QStringList& Targets = OutageTargets;
  const QStringList Common =
      QStringList{QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--output"),
                  File, QStringLiteral("--resume")} +
      Targets;
  const TRun Out = RunWhileDown(Common);
  EXPECT_EQ(Out.Status, 75) << Out.Err.toStdString();
  QStringList Expected;
  for (const QString& Target : Targets.mid(0, 3)) {
    for (const auto& [Seconds, Try] :
         {std::pair("0.01", 1), std::pair("0.02", 2), std::pair("0.04", 3)})
      Expected << QStringLiteral(
                      "sentavi-scan: %1: no server at 127.0.0.1:1; trying again in %2 s (%3 of 3)")
                      .arg(Target, QLatin1StringView(Seconds))
                      .arg(Try);
  }
  Expected << QStringLiteral(
      "sentavi-scan: 3 targets in a row met no server at 127.0.0.1:1: the run stops here, "
      "and the rest of the list is not reported (--resume scans it later)");
  EXPECT_EQ(NoticesOf(Out.Err), Expected);
  EXPECT_TRUE(
      Out.Err.contains(": 3 targets reported: 0 nothing found, 0 found, 0 incomplete, 0 "
                       "not scanned, 3 to retry; 9 new tries; stopped: no server at "
                       "127.0.0.1:1, the rest not reported; "))
      << Out.Err.toStdString();
  const QList<QJsonObject> Reports = ReportsOf(ReadWhole(File));
  ASSERT_EQ(Reports.size(), 3);
  for (const QJsonObject& Report : Reports) {
    EXPECT_EQ(EndOf(Report, "line"), QStringLiteral("검사 취소 - 서버에 연결할 수 없음"));
    EXPECT_EQ(EndOf(Report, "host"), QStringLiteral("127.0.0.1:1"));
    EXPECT_EQ(Report.value(QStringLiteral("state")).toString(), QStringLiteral("to_retry"));
    EXPECT_EQ(Report.value(QStringLiteral("tries")).toInt(), 1);
  }

  const TRun Back = Scan(Common);
  EXPECT_EQ(Back.Status, 2) << Back.Err.toStdString();
  EXPECT_EQ(TidsAsked(), Targets);
  const QByteArray Jsonl = ReadWhole(File);
  EXPECT_EQ(SchemaFaults(Jsonl), QString());
  const QList<QJsonObject> All = ReportsOf(Jsonl);
  ASSERT_EQ(All.size(), 8);
  // The three that met no server have their second try; the two never reached their first.
  for (qsizetype I = 3; I < All.size(); ++I) {
    EXPECT_EQ(All[I].value(QStringLiteral("tries")).toInt(), I < 6 ? 2 : 1) << I;
    EXPECT_EQ(All[I].value(QStringLiteral("state")).toString(), QStringLiteral("final")) << I;
    EXPECT_TRUE(All[I].value(QStringLiteral("end")).toObject().value(u"host").isNull()) << I;
  }
}

// Several members at once, an outage stops the run as it does one member at a time: the first
// three members listed are reported, after their new tries, as meeting no server, in the list's
// order, and whatever else was under way goes unreported; --resume then scans them all again.
TEST_F(ScanProgramTest, OutageWithSeveralMembersAtOnceReportsTheFirstThreeInOrder) {
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
  const QStringList& Targets = OutageTargets;
  const QStringList Common =
      QStringList{QStringLiteral("--format"), QStringLiteral("jsonl"),
                  QStringLiteral("--output"), File,
                  QStringLiteral("--resume"), QStringLiteral("--members-at-once"),
                  QStringLiteral("4")} +
      Targets;
  const TRun Out = RunWhileDown(Common);
  EXPECT_EQ(Out.Status, 75) << Out.Err.toStdString();
  const QStringList Notices = NoticesOf(Out.Err);
  ASSERT_FALSE(Notices.isEmpty());
  EXPECT_EQ(Notices.last(), QStringLiteral("sentavi-scan: 3 targets in a row met no server at "
                                           "127.0.0.1:1: the run stops here, and the rest of the "
                                           "list is not reported (--resume scans it later)"));
  for (const QString& Target : Targets.mid(0, 3))
    EXPECT_EQ(Notices.filter(QStringLiteral("sentavi-scan: %1: no server").arg(Target)).size(), 3)
        << Target.toStdString();
  EXPECT_TRUE(Out.Err.contains("; stopped: no server at 127.0.0.1:1, the rest not reported; "))
      << Out.Err.toStdString();
  QStringList Reported;
  for (const QJsonObject& Report : ReportsOf(ReadWhole(File))) {
    Reported << Report.value(QStringLiteral("target")).toString();
    EXPECT_EQ(EndOf(Report, "line"), QStringLiteral("검사 취소 - 서버에 연결할 수 없음"));
  }
  EXPECT_EQ(Reported, Targets.mid(0, 3));

  const TRun Back = Scan(Common);
  EXPECT_EQ(Back.Status, 2) << Back.Err.toStdString();
  QStringList Asked = TidsAsked();
  Asked.sort();
  QStringList All = Targets;
  All.sort();
  EXPECT_EQ(Asked, All);
  const QByteArray Jsonl = ReadWhole(File);
  EXPECT_EQ(SchemaFaults(Jsonl), QString());
  QStringList Resumed;
  for (const QJsonObject& Report : ReportsOf(Jsonl).mid(3))
    Resumed << Report.value(QStringLiteral("target")).toString();
  EXPECT_EQ(Resumed, Targets);
}

// A run killed outright half-way through a list (kill -9), then run again with --resume: every
// member has exactly one report, none is lost and none is scanned twice; one member at a time
// and several side by side.
TEST(ScanProgramSurvey, KilledHalfWayThenResumedLosesNoMemberAndScansNoneTwice) {
  constexpr int Members = 40;
  const TSampleSite Site(SyntheticMembers(Members));
  TLoopbackService Service;
  Service.SetHandler([&Site](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    return Site.Answer(Request.Target);
  });
  QByteArray List;
  for (const TSampleMember& Member : Site.Members()) List += Member.TID.toUtf8() + "\n";
  for (const char* AtOnce : {"1", "4"}) {
    SCOPED_TRACE(AtOnce);
    Service.ClearRequests();
    QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
    const QStringList Arguments = {
        QStringLiteral("--main-site"), Service.Address(),
        QStringLiteral("--minihome"),  Service.Address(),
        QStringLiteral("--format"),    QStringLiteral("jsonl"),
        QStringLiteral("--output"),    File,
        QStringLiteral("--resume"),    QStringLiteral("--members-at-once"),
        QLatin1StringView(AtOnce)};
    std::atomic<qint64> Pid = 0;
    std::atomic<bool> Killed = false;
    const QByteArray HalfWay = "tid=" + QByteArray::number(FirstSyntheticTid + Members / 2);
    Service.OnRequest([&](const TRecordedRequest& Request) {
      const qint64 Program = Pid;
      if (Program > 0 && Request.Target.contains(HalfWay) && !Killed.exchange(true))
        kill(static_cast<pid_t>(Program), SIGKILL);
    });
    const TRun First = RunProgram(
        Arguments, {.Input = List, .WhileRunning = [&](QProcess& P) { Pid = P.processId(); }});
    ASSERT_TRUE(Killed);
    EXPECT_EQ(First.Status, -1);  // it did not end by itself
    QStringList ReportedBefore;
    for (const QJsonObject& Report : ReportsOf(ReadWhole(File)))
      ReportedBefore << Report.value(QStringLiteral("target")).toString();
    EXPECT_GT(ReportedBefore.size(), 0);
    EXPECT_LT(ReportedBefore.size(), Members);

    Service.OnRequest({});
    Service.ClearRequests();
    const TRun Resumed = RunProgram(Arguments, {.Input = List});
    EXPECT_GE(Resumed.Status, 0);
    EXPECT_LE(Resumed.Status, 3);
    const QByteArray Jsonl = ReadWhole(File);
    EXPECT_EQ(SchemaFaults(Jsonl), QString());
    std::map<QString, int> Reports;
    for (const QJsonObject& Report : ReportsOf(Jsonl))
      ++Reports[Report.value(QStringLiteral("target")).toString()];
    int Lost = 0;
    int Twice = 0;
    for (const TSampleMember& Member : Site.Members()) {
      const auto Found = Reports.find(Member.TID);
      Lost += Found == Reports.end() ? 1 : 0;
      Twice += Found != Reports.end() && Found->second > 1 ? 1 : 0;
    }
    EXPECT_EQ(Lost, 0);
    EXPECT_EQ(Twice, 0);
    EXPECT_EQ(Reports.size(), size_t{Members});
    // What was reported before the kill is not asked for again.
    const QStringList After = TidsAskedOf(Service);
    for (const QString& Tid : After)
      EXPECT_FALSE(ReportedBefore.contains(Tid)) << Tid.toStdString();
  }
}

// --compare of two surveys: per member, the verdict then and now and the findings added and
// removed, members in one survey only; exit 0 when nothing changed, 1 when something did, 66
// when a file cannot be read. Its JSON Lines follow their own schema.
TEST_F(ScanProgramTest, CompareTellsWhatChangedBetweenTwoSurveys) {
  QTemporaryDir Folder;
  const QString Old = Folder.filePath(QStringLiteral("monday.jsonl"));
  const QString New = Folder.filePath(QStringLiteral("tuesday.jsonl"));
  const QStringList Jsonl = {QStringLiteral("--format"), QStringLiteral("jsonl")};
  const TRun Monday =
      Scan(Jsonl + QStringList{QStringLiteral("31415926"), QStringLiteral("27182818"),
                               QStringLiteral("16180339")});
  const TRun Tuesday =
      Scan(Jsonl + QStringList{QStringLiteral("27182818"), QStringLiteral("16180339"),
                               QStringLiteral("22360679")});
  {
    QFile OldFile(Old);
    ASSERT_TRUE(OldFile.open(QIODevice::WriteOnly));
    OldFile.write(Monday.Out);
  }
  // On Tuesday the tracker's first finding is gone from 27182818's pages.
  QByteArray Changed;
  QJsonObject Gone;
  for (QJsonObject Report : ReportsOf(Tuesday.Out)) {
    if (Report.value(QStringLiteral("target")).toString() == QStringLiteral("27182818")) {
      QJsonArray Findings = Report.value(QStringLiteral("findings")).toArray();
      ASSERT_FALSE(Findings.isEmpty());
      const QJsonObject First = Findings[0].toObject();
      for (const QString& Key :
           {QStringLiteral("section"), QStringLiteral("rule"), QStringLiteral("url")})
        Gone.insert(Key, First.value(Key));
      QJsonArray Kept;
      for (const QJsonValue F : Findings) {
        const QJsonObject O = F.toObject();
        if (O.value(QStringLiteral("section")) != Gone.value(QStringLiteral("section")) ||
            O.value(QStringLiteral("rule")) != Gone.value(QStringLiteral("rule")) ||
            O.value(QStringLiteral("url")) != Gone.value(QStringLiteral("url")))
          Kept.append(F);
      }
      Report.insert(QStringLiteral("findings"), Kept);
    }
    Changed += QJsonDocument(Report).toJson(QJsonDocument::Compact) + "\n";
  }
  {
    QFile NewFile(New);
    ASSERT_TRUE(NewFile.open(QIODevice::WriteOnly));
    NewFile.write(Changed);
  }

  const TRun Same = RunProgram({QStringLiteral("--compare"), Old, Old});
  EXPECT_EQ(Same.Status, 0) << Same.Err.toStdString();
  EXPECT_EQ(Same.Out,
            "0 changed, 0 only in the old reports, 0 only in the new, 0 not comparable, 3 "
            "unchanged\n");

  const TRun Text = RunProgram({QStringLiteral("--compare"), Old, New});
  EXPECT_EQ(Text.Status, 1);
  EXPECT_TRUE(Text.Out.contains("TID 31415926: only in the old reports")) << Text.Out.toStdString();
  EXPECT_TRUE(Text.Out.contains("TID 22360679: only in the new reports")) << Text.Out.toStdString();
  EXPECT_TRUE(Text.Out.contains("TID 27182818: then 3 ")) << Text.Out.toStdString();
  EXPECT_TRUE(
      Text.Out.contains(("  - " + Gone.value(QStringLiteral("section")).toString()).toUtf8()))
      << Text.Out.toStdString();

  const TRun Lines = RunProgram(Jsonl + QStringList{QStringLiteral("--compare"), Old, New});
  EXPECT_EQ(Lines.Status, 1);
  EXPECT_EQ(SchemaFaults(Lines.Out, SENTAVI_COMPARE_SCHEMA), QString());
  std::map<QString, QJsonObject> ByTarget;
  for (const QJsonObject& Line : ReportsOf(Lines.Out))
    ByTarget[Line.value(QStringLiteral("target")).toString()] = Line;
  ASSERT_EQ(ByTarget.size(), 4u);
  const std::pair<const char*, const char*> Kinds[] = {{"16180339", "unchanged"},
                                                       {"22360679", "only_new"},
                                                       {"27182818", "changed"},
                                                       {"31415926", "only_old"}};
  for (const auto& [Target, Kind] : Kinds) {
    EXPECT_EQ(ByTarget[QLatin1StringView(Target)].value(QStringLiteral("change")).toString(),
              QLatin1StringView(Kind))
        << Target;
  }
  const QJsonObject& Tracker = ByTarget[QStringLiteral("27182818")];
  EXPECT_EQ(Tracker.value(QStringLiteral("findings_removed")).toArray(), QJsonArray{Gone});
  EXPECT_EQ(Tracker.value(QStringLiteral("findings_added")).toArray(), QJsonArray());

  const TRun Missing =
      RunProgram({QStringLiteral("--compare"), Old, Folder.filePath(QStringLiteral("none"))});
  EXPECT_EQ(Missing.Status, 66);
  EXPECT_TRUE(Missing.Err.startsWith("sentavi-scan: cannot read ")) << Missing.Err.toStdString();
}

// A member whose section pages got no answer (an outage, a freeze) is cut short: its report is
// to retry (exit 75), and --compare calls it not comparable, naming what was unread, never
// unchanged or removed. --resume scans it again, and only it; then it compares as unchanged.
TEST_F(ScanProgramTest, MemberCutShortIsRescannedAndNotComparableUntilThen) {
  std::atomic<bool> Faulty = false;
  Service.SetHandler([&](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Faulty && Request.Target.contains("tid=27182818") && Request.Target.endsWith("&cpage=1"))
      return TCannedAnswer::Page("").WithFault(TCannedAnswer::CloseBeforeStatusLine);
    return Site.Answer(Request.Target);
  });
  QTemporaryDir Folder;
  const QString Monday = Folder.filePath(QStringLiteral("monday.jsonl"));
  const QString Tuesday = Folder.filePath(QStringLiteral("tuesday.jsonl"));
  const auto Survey = [&](const QString& File) {
    return Scan({QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--output"),
                 File, QStringLiteral("--resume"), QStringLiteral("31415926"),
                 QStringLiteral("27182818")});
  };
  const auto Compare = [&] {
    return RunProgram({QStringLiteral("--compare"), Monday, Tuesday, QStringLiteral("--format"),
                       QStringLiteral("jsonl")});
  };
  ASSERT_EQ(Survey(Monday).Status, 1);
  Faulty = true;
  const TRun Cut = Survey(Tuesday);
  EXPECT_EQ(Cut.Status, 75) << Cut.Err.toStdString();
  const QList<QJsonObject> CutReports = ReportsOf(ReadWhole(Tuesday));
  ASSERT_EQ(CutReports.size(), 2);
  EXPECT_EQ(CutReports[1].value(QStringLiteral("state")).toString(), QStringLiteral("to_retry"));
  EXPECT_EQ(EndOf(CutReports[1], "outcome"), QStringLiteral("completed"));

  const TRun NotComparable = Compare();
  EXPECT_EQ(NotComparable.Status, 2) << NotComparable.Err.toStdString();
  EXPECT_EQ(SchemaFaults(NotComparable.Out, SENTAVI_COMPARE_SCHEMA), QString());
  std::map<QString, QJsonObject> ByTarget;
  for (const QJsonObject& Line : ReportsOf(NotComparable.Out))
    ByTarget[Line.value(QStringLiteral("target")).toString()] = Line;
  ASSERT_EQ(ByTarget.size(), 2u);
  EXPECT_EQ(ByTarget[QStringLiteral("31415926")].value(u"change").toString(),
            QStringLiteral("unchanged"));
  const QJsonObject& Member = ByTarget[QStringLiteral("27182818")];
  EXPECT_EQ(Member.value(u"change").toString(), QStringLiteral("not_comparable"));
  EXPECT_EQ(Member.value(u"findings_removed").toArray(), QJsonArray());
  const QJsonArray Unread =
      Member.value(u"unread").toObject().value(u"now").toObject().value(u"pages").toArray();
  ASSERT_FALSE(Unread.isEmpty());
  // Each section's first list page.
  EXPECT_EQ(Unread.size(), 4);
  for (const QJsonValue Page : Unread) {
    EXPECT_TRUE(Page.toObject().value(u"status").isNull());
    EXPECT_TRUE(Page.toObject().value(u"url").toString().endsWith(QStringLiteral("&cpage=1")));
  }
  const TRun Text = RunProgram({QStringLiteral("--compare"), Monday, Tuesday});
  EXPECT_EQ(Text.Status, 2);
  EXPECT_TRUE(
      Text.Out.contains("TID 27182818: not comparable, scanned incompletely (then "
                        "complete; now 소개 /pims/profile/i_profile_list.asp?tid=27182818"
                        "&cpage=1 (응답 없음); 다이어리 "))
      << Text.Out.toStdString();

  Faulty = false;
  Service.ClearRequests();
  const TRun Resumed = Survey(Tuesday);
  EXPECT_EQ(Resumed.Status, 1) << Resumed.Err.toStdString();
  EXPECT_EQ(TidsAsked(), QStringList{QStringLiteral("27182818")});
  const QList<QJsonObject> All = ReportsOf(ReadWhole(Tuesday));
  ASSERT_EQ(All.size(), 3);
  EXPECT_EQ(All[2].value(QStringLiteral("tries")).toInt(), 2);
  EXPECT_EQ(All[2].value(QStringLiteral("state")).toString(), QStringLiteral("final"));
  const TRun Comparable = Compare();
  EXPECT_EQ(Comparable.Status, 0) << Comparable.Out.toStdString();
  for (const QJsonObject& Line : ReportsOf(Comparable.Out))
    EXPECT_EQ(Line.value(u"change").toString(), QStringLiteral("unchanged"));
}

// ---- A survey's files merged ----

// A survey in two shards, one member of which the server always fails at its first page: the
// merge keeps each member's last report, one per member in the order of their keys, passes over
// what is no report (naming it) and lists the member to scan again beside its output (75);
// resumed until that member has had its three tries, the shards leave it failed, and the merge
// lists it as failed and ends 0. The files merged are never changed.
TEST_F(ScanProgramTest, MergeKeepsEachMembersLastReportAndListsTheRest) {
  Service.SetHandler([this](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Request.Target.contains("tid=17320508"))
      return TCannedAnswer::Status(500, "Internal Server Error");
    return Site.Answer(Request.Target);
  });
  QTemporaryDir Folder;
  const QString List = Folder.filePath(QStringLiteral("members.txt"));
  const QString Merged = Folder.filePath(QStringLiteral("merged.jsonl"));
  {
    QFile Members(List);
    ASSERT_TRUE(Members.open(QIODevice::WriteOnly));
    Members.write("31415926\n17320508\n27182818\n16180339\n99999999\n");
  }
  QStringList Shards;
  // A shard's run exits by the reports it wrote: shard 0 has the invalid member, shard 1 the
  // failing one.
  const auto ScanShards = [&](int Shard0Status, int Shard1Status) {
    for (int Index = 0; Index < 2; ++Index) {
      Shards << Folder.filePath(QStringLiteral("reports-%1.jsonl").arg(Index));
      const TRun Run =
          Scan({QStringLiteral("--format"), QStringLiteral("jsonl"), QStringLiteral("--output"),
                Shards.back(), QStringLiteral("--resume"), QStringLiteral("--shard"),
                QStringLiteral("%1/2").arg(Index), QStringLiteral("--input"), List});
      EXPECT_EQ(Run.Status, Index == 0 ? Shard0Status : Shard1Status) << Run.Err.toStdString();
    }
    Shards.removeDuplicates();
  };
  ScanShards(3, 75);
  {
    QFile Shard(Shards[0]);
    ASSERT_TRUE(Shard.open(QIODevice::Append));
    Shard.write("not a report\n");
  }
  // A merge only reads the files it merges.
  const auto MergeOnly = [&](const QStringList& Arguments) {
    std::map<QString, QByteArray> Before;
    for (const QString& Shard : Shards) Before[Shard] = ReadWhole(Shard);
    const TRun Run = RunProgram(Arguments);
    for (const QString& Shard : Shards) EXPECT_EQ(ReadWhole(Shard), Before[Shard]);
    return Run;
  };
  const QStringList Merge =
      QStringList{QStringLiteral("--merge"), Merged, QStringLiteral("--input"), List} + Shards;
  const TRun First = MergeOnly(Merge);
  EXPECT_EQ(First.Status, 75) << First.Err.toStdString();
  EXPECT_EQ(
      NoticesOf(First.Err),
      (QStringList{QStringLiteral("sentavi-scan: %1:4: not JSON, passed over").arg(Shards[0]),
                   QStringLiteral("sentavi-scan: 5 members merged into %1: 4 final, 0 failed, 1 to "
                                  "scan again (listed in %1.to-retry)")
                       .arg(Merged)}));
  EXPECT_EQ(ReadWhole(Merged + QStringLiteral(".to-retry")), "17320508\n");
  EXPECT_FALSE(QFile::exists(Merged + QStringLiteral(".failed")));

  ScanShards(0, 75);
  ScanShards(0, 3);
  const TRun Last = MergeOnly(Merge);
  EXPECT_EQ(Last.Status, 0) << Last.Err.toStdString();
  EXPECT_TRUE(Last.Err.endsWith(QStringLiteral("5 members merged into %1: 4 final, 1 failed "
                                               "(listed in %1.failed), 0 to scan again\n")
                                    .arg(Merged)
                                    .toUtf8()))
      << Last.Err.toStdString();
  EXPECT_EQ(ReadWhole(Merged + QStringLiteral(".failed")), "17320508\n");
  EXPECT_FALSE(QFile::exists(Merged + QStringLiteral(".to-retry")));
  const QByteArray Jsonl = ReadWhole(Merged);
  EXPECT_EQ(SchemaFaults(Jsonl), QString());
  QStringList Targets;
  for (const QJsonObject& Report : ReportsOf(Jsonl)) {
    const QString Target = Report.value(QStringLiteral("target")).toString();
    Targets << Target;
    const bool Failing = Target == QStringLiteral("17320508");
    EXPECT_EQ(Report.value(QStringLiteral("tries")).toInt(), Failing ? 3 : 1)
        << Target.toStdString();
    EXPECT_EQ(Report.value(QStringLiteral("state")).toString(),
              Failing ? QStringLiteral("failed") : QStringLiteral("final"));
  }
  EXPECT_EQ(Targets, (QStringList{"16180339", "17320508", "27182818", "31415926", "99999999"}));

  const struct {
    QStringList Arguments;
    int Status;
    const char* Said;
  } Faults[] = {
      {{QStringLiteral("--merge"), Merged, List}, 65, "no usable report in "},
      {{QStringLiteral("--merge"), Merged, Folder.filePath(QStringLiteral("none.jsonl"))},
       66,
       "cannot read "},
      {{QStringLiteral("--merge"), Shards[0], Shards[0], Shards[1]}, 64, "cannot merge into "},
  };
  for (const auto& Fault : Faults) {
    SCOPED_TRACE(Fault.Arguments.join(u' ').toStdString());
    const QByteArray Kept = ReadWhole(Merged);
    const TRun Run = MergeOnly(Fault.Arguments);
    EXPECT_EQ(Run.Status, Fault.Status);
    EXPECT_TRUE(QString::fromUtf8(Run.Err)
                    .split(u'\n', Qt::SkipEmptyParts)
                    .last()
                    .startsWith(QStringLiteral("sentavi-scan: ") + QLatin1StringView(Fault.Said)))
        << Run.Err.toStdString();
    EXPECT_EQ(ReadWhole(Merged), Kept);
  }
}

// ---- CSV for a spreadsheet ----

// --format csv through --resume. The file has its header once, however many runs append to it.
// A report whose rows were cut (here inside its second row) is taken out whole into FILE.cut
// before anything is appended; --resume then scans its target again and the one that met a
// server's error, and after that nothing.
TEST_F(ScanProgramTest, CsvRoundTripsThroughResume) {
  std::atomic<bool> Failing = true;
  Service.SetHandler([&](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Failing && Request.Target.contains("tid=17320508"))
      return TCannedAnswer::Status(503, "Service Unavailable");
    return Site.Answer(Request.Target);
  });
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.csv"));
  const QStringList Arguments = {QStringLiteral("--format"), QStringLiteral("csv"),
                                 QStringLiteral("--output"), File,
                                 QStringLiteral("--resume"), QStringLiteral("-")};
  const QByteArray List = "31415926\n27182818\n17320508\n16180339\n";
  const TRun First = Scan(Arguments, {.Input = List});
  ASSERT_EQ(First.Status, 75) << First.Err.toStdString();
  const QByteArray Whole = ReadWhole(File);
  // 16180339's report is the last, in three rows.
  const qsizetype LastReport = Whole.indexOf("\r\n16180339,") + 2;
  const qsizetype SecondRow = Whole.indexOf("\r\n", LastReport) + 2;
  ASSERT_GT(LastReport, 1);
  ASSERT_EQ(Whole.count("\r\n16180339,"), 3);
  const qsizetype CutAt = SecondRow + 10;
  {
    QFile Written(File);
    ASSERT_TRUE(Written.open(QIODevice::ReadWrite));
    ASSERT_TRUE(Written.resize(CutAt));
  }

  Failing = false;
  Service.ClearRequests();
  const TRun Resumed = Scan(Arguments, {.Input = List});
  EXPECT_EQ(Resumed.Status, 1) << Resumed.Err.toStdString();
  EXPECT_EQ(TidsAsked(), (QStringList{QStringLiteral("17320508"), QStringLiteral("16180339")}));
  const QStringList Notices = NoticesOf(Resumed.Err);
  ASSERT_EQ(Notices.size(), 1) << Resumed.Err.toStdString();
  EXPECT_TRUE(Notices[0].contains(QStringLiteral("(%1 bytes").arg(CutAt - LastReport)))
      << Notices[0].toStdString();
  EXPECT_EQ(ReadWhole(File + QStringLiteral(".cut")),
            Whole.mid(LastReport, CutAt - LastReport) + "\n");
  const QByteArray Repaired = ReadWhole(File);
  EXPECT_TRUE(Repaired.startsWith(Whole.left(LastReport)));
  const TCsv Csv = CsvOf(Repaired);
  ASSERT_EQ(Csv.Fault, QString());
  ASSERT_FALSE(Csv.Rows.isEmpty());
  EXPECT_EQ(Csv.Rows[0], CsvColumns);
  // The reports, each by its first row: the one that met a server's error, then its new one.
  QStringList Reports;
  for (const QStringList& Row : Csv.Rows.mid(1)) {
    if (Column(Row, "row") == u"1") Reports << Column(Row, "target");
  }
  EXPECT_EQ(Reports, (QStringList{"31415926", "27182818", "17320508", "17320508", "16180339"}));

  Service.ClearRequests();
  const TRun Done = Scan(Arguments, {.Input = List});
  EXPECT_EQ(Done.Status, 0);
  EXPECT_EQ(Service.Requests().size(), 0u);
  EXPECT_TRUE(Done.Err.contains("; 4 already reported; ")) << Done.Err.toStdString();
  EXPECT_EQ(ReadWhole(File), Repaired);
}

// Text that a page or a list puts into a CSV report is never taken for a formula by a
// spreadsheet: a field that starts as one gets a leading ', and quotes and commas stay inside
// their field. --resume reads such targets back as they were listed.
TEST_F(ScanProgramTest, CsvKeepsHostileTextAsText) {
  TLoopbackService Hostile;
  const QByteArray Owner = "\t=HYPERLINK(\"x.example/?a,b\",\"c\"\"d\")";
  Hostile.ServePage(VerifyPath + "1", OwnerPageOf(Owner));
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.csv"));
  const QStringList Arguments = {QStringLiteral("--main-site"), Hostile.Address(),
                                 QStringLiteral("--minihome"),  Hostile.Address(),
                                 QStringLiteral("--items"),     QStringLiteral("home"),
                                 QStringLiteral("--format"),    QStringLiteral("csv"),
                                 QStringLiteral("--output"),    File,
                                 QStringLiteral("--resume")};
  const QByteArray List = "1\n-1\n@1\n'1\n";
  const TRun Run = RunProgram(Arguments, {.Input = List});
  EXPECT_EQ(Run.Status, 3) << Run.Err.toStdString();
  const TCsv Csv = CsvOf(ReadWhole(File));
  ASSERT_EQ(Csv.Fault, QString());
  ASSERT_EQ(Csv.Rows.size(), 5);
  EXPECT_EQ(Column(Csv.Rows[1], "owner"), u'\'' + QString::fromUtf8(Owner));
  const QStringList Targets = {"1", "'-1", "'@1", "''1"};
  for (int I = 0; I < 4; ++I) EXPECT_EQ(Column(Csv.Rows[I + 1], "target"), Targets[I]);

  Hostile.ClearRequests();
  const TRun Again = RunProgram(Arguments, {.Input = List});
  EXPECT_EQ(Again.Status, 0) << Again.Err.toStdString();
  EXPECT_EQ(Hostile.Requests().size(), 0u);
}

// ---- Progress ----

// What a run showed on a terminal Columns wide that was its standard error.
struct TShown {
  TRun Run;
  QByteArray Shown;
};

TShown OnATerminal(const std::function<TRun(const TRunSetup&)>& Start, int Columns) {
  int Master = -1;
  int Slave = -1;
  winsize Size = {};
  Size.ws_col = static_cast<unsigned short>(Columns);
  Size.ws_row = 24;
  if (openpty(&Master, &Slave, nullptr, nullptr, &Size) != 0) return {};
  fcntl(Master, F_SETFD, FD_CLOEXEC);
  fcntl(Slave, F_SETFD, FD_CLOEXEC);
  TShown Shown;
  Shown.Run = Start({.InChild = [Slave] { dup2(Slave, STDERR_FILENO); },
                     .WhileRunning = [Slave](QProcess&) { close(Slave); }});
  fcntl(Master, F_SETFL, O_NONBLOCK);
  char Buffer[4096];
  for (ssize_t Read; (Read = read(Master, Buffer, sizeof Buffer)) > 0;)
    Shown.Shown.append(Buffer, Read);
  close(Master);
  return Shown;
}

// Standard error on a terminal shows one progress line, drawn over in its place, never wider
// than the terminal, and taken away at the end, before the run's summary; --quiet shows
// neither.
TEST_F(ScanProgramTest, ProgressLineOnATerminalOnly) {
  for (const bool Quiet : {false, true}) {
    SCOPED_TRACE(Quiet);
    QStringList Arguments = {QStringLiteral("31415926"), QStringLiteral("17320508")};
    if (Quiet) Arguments << QStringLiteral("--quiet");
    TShown Terminal =
        OnATerminal([&](const TRunSetup& Setup) { return Scan(Arguments, Setup); }, 40);
    EXPECT_EQ(Terminal.Run.Status, 1);
    QByteArray& Shown = Terminal.Shown;
    if (Quiet) {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.toStdString();
      continue;
    }
    // The summary comes after the line is taken away, on a line of its own.
    const qsizetype SummaryAt = Shown.indexOf("sentavi-scan: ");
    ASSERT_GT(SummaryAt, 0) << Shown.toStdString();
    EXPECT_TRUE(OnlySummary(Shown.mid(SummaryAt).replace("\r\n", "\n"))) << Shown.toStdString();
    EXPECT_TRUE(Shown.mid(SummaryAt).startsWith(
        "sentavi-scan: 2 targets reported: 1 nothing found, 1 found, 0 incomplete, 0 not "
        "scanned, 0 to retry; "))
        << Shown.toStdString();
    EXPECT_TRUE(Shown.endsWith(" per minute\r\n")) << Shown.toStdString();
    Shown.truncate(SummaryAt);
    EXPECT_TRUE(Shown.startsWith("\rsentavi-scan 0/2  31415926")) << Shown.toStdString();
    EXPECT_TRUE(Shown.contains("\rsentavi-scan 1/2  17320508")) << Shown.toStdString();
    EXPECT_TRUE(Shown.endsWith("\r\x1b[K")) << Shown.toStdString();
    EXPECT_FALSE(Shown.contains('\n'));
    for (const QByteArray& Drawn : Shown.split('\r')) {
      QByteArray Text = Drawn;
      Text.replace("\x1b[K", "");
      EXPECT_LT(Text.size(), 40) << Text.toStdString();
    }
  }
}

// A list from a file has a known length, given with --input or on standard input from a file
// (never from a pipe, whose lines come once): the progress line shows the targets done of all,
// and once one is done the rate and the time left.
TEST_F(ScanProgramTest, ListFromAFileShowsDoneOfAllAndTheTimeLeft) {
  QTemporaryDir Folder;
  const QString List = Folder.filePath(QStringLiteral("members.txt"));
  {
    QFile Members(List);
    ASSERT_TRUE(Members.open(QIODevice::WriteOnly));
    Members.write("# three\n31415926\n\n17320508\n16180339\n");
  }
  const int Input = open(QFile::encodeName(List).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(Input, 0);
  const struct {
    const char* Name;
    QStringList Arguments;
    std::function<void()> InChild;
  } Cases[] = {
      {"--input", {QStringLiteral("--input"), List}, {}},
      {"standard input", {}, [Input] { dup2(Input, STDIN_FILENO); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TShown Terminal = OnATerminal(
        [&](TRunSetup Setup) {
          if (Case.InChild) {
            Setup.InChild = [Redirect = Case.InChild, Terminal = Setup.InChild] {
              Terminal();
              Redirect();
            };
          }
          return Scan(Case.Arguments, Setup);
        },
        200);
    EXPECT_EQ(Terminal.Run.Status, 1) << Terminal.Shown.toStdString();
    EXPECT_EQ(TidsAsked(), (QStringList{QStringLiteral("31415926"), QStringLiteral("17320508"),
                                        QStringLiteral("16180339")}));
    Service.ClearRequests();
    const QByteArray& Shown = Terminal.Shown;
    EXPECT_TRUE(Shown.startsWith("\rsentavi-scan 0/3  31415926")) << Shown.toStdString();
    static const QRegularExpression Later(QStringLiteral(
        "\rsentavi-scan 2/3  16180339  pages [0-9]+  items [0-9]+  [0-9.]+/min  [0-9.]+ s left"));
    EXPECT_TRUE(Later.match(QString::fromUtf8(Shown)).hasMatch()) << Shown.toStdString();
  }
  close(Input);
}

// Where standard error is no terminal (a batch engine's log), a line of progress comes every
// --progress-interval seconds, none with --quiet or an interval of 0.
TEST_F(ScanProgramTest, ProgressLinesForALog) {
  // Each target takes more than half a second, so that the run lasts past the interval.
  Service.SetNetwork([](const TRecordedRequest& Request) {
    return TDelivery{.Delay = Request.Target.contains("pims_main4") ? 600ms : 0ms};
  });
  const struct {
    QStringList Arguments;
    bool Lines;
  } Cases[] = {
      {{QStringLiteral("--progress-interval"), QStringLiteral("1")}, true},
      {{QStringLiteral("--progress-interval"), QStringLiteral("1"), QStringLiteral("--quiet")},
       false},
      {{QStringLiteral("--progress-interval"), QStringLiteral("0")}, false},
  };
  static const QRegularExpression Progress(QStringLiteral(
      "^sentavi-scan: [0-2] of 2 targets reported in [0-9.]+ s(, [0-9.]+ per minute, about "
      "[0-9.]+ s left)?$"));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.join(u' ').toStdString());
    const TRun Run =
        Scan(Case.Arguments + QStringList{QStringLiteral("--items"), QStringLiteral("home"),
                                          QStringLiteral("31415926"), QStringLiteral("17320508")});
    EXPECT_EQ(Run.Status, 0) << Run.Err.toStdString();
    const QStringList Notices = NoticesOf(Run.Err);
    if (!Case.Lines) {
      EXPECT_EQ(Notices, QStringList()) << Run.Err.toStdString();
      continue;
    }
    EXPECT_FALSE(Notices.isEmpty()) << Run.Err.toStdString();
    for (const QString& Line : Notices)
      EXPECT_TRUE(Progress.match(Line).hasMatch()) << Line.toStdString();
  }
}

// The build's placeholder hosts, when no --main-site or --minihome names the service, are said
// once, before anything is asked, with the options that point the scanner at a service.
TEST(ScanProgramHosts, PlaceholderHostsAreSaidBeforeAnythingIsAsked) {
  const QString Host = QStringLiteral(SENTAVI_MINIHOME_HOST);
  if (!Host.endsWith(QStringLiteral(".example")))
    GTEST_SKIP() << "this build names the service's hosts: " << Host.toStdString();
  // A target too long for the box: nothing goes out for it.
  const TRun Run = RunProgram({QString(40, u'1'), QString(40, u'2')});
  EXPECT_EQ(Run.Status, 3) << Run.Err.toStdString();
  const QStringList Lines = QString::fromUtf8(Run.Err).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(Lines.size(), 2) << Run.Err.toStdString();
  EXPECT_TRUE(Lines[0].startsWith(QStringLiteral("sentavi-scan: ") +
                                  QStringLiteral(SENTAVI_MAIN_SITE_HOST) + QStringLiteral(" and ") +
                                  Host))
      << Lines[0].toStdString();
  EXPECT_TRUE(Lines[0].contains(QStringLiteral("--main-site HOST[:PORT]")));
  EXPECT_TRUE(Lines[0].contains(QStringLiteral("--minihome HOST[:PORT]")));
  EXPECT_TRUE(OnlySummary(Lines[1].toUtf8() + "\n")) << Lines[1].toStdString();
  // Hosts given: not a word of it.
  const TRun Given =
      RunProgram({QStringLiteral("--minihome"), QStringLiteral("127.0.0.1:1"),
                  QStringLiteral("--main-site"), QStringLiteral("127.0.0.1:1"), QString(40, u'1')});
  EXPECT_TRUE(OnlySummary(Given.Err)) << Given.Err.toStdString();
}

// ---- Members side by side ----

// What a run wrote, with what tells when it ran masked: stamps, the time taken, the times of a
// JSON report, and the requests it sent (a page given up before its turn never goes out, so
// their count depends on how the answers came).
QString Timeless(const QByteArray& Output) {
  QString Text = QString::fromUtf8(Output);
  static const QRegularExpression Masks[] = {
      QRegularExpression(QStringLiteral("\\[\\d{4}.\\d\\d.\\d\\d \\d\\d.\\d\\d.\\d\\d\\] ")),
      QRegularExpression(QStringLiteral("소요시간: [0-9.,]+초")),
      QRegularExpression(QStringLiteral("\"(start|time)\":\"[^\"]*\"")),
      QRegularExpression(QStringLiteral("\"(elapsed_ms|requests)\":[0-9]+")),
  };
  for (const QRegularExpression& Mask : Masks) Text.replace(Mask, QStringLiteral("<masked>"));
  return Text;
}

// Several members scanned side by side in one process, their answers late, in pieces and
// interleaved: each member's report is the one its scan alone gives, in each format, the
// reports in the list's order, and the exit status the highest of them.
TEST_F(ScanProgramTest, MembersSideBySideReportAsEachAlone) {
  Service.SetNetwork([](const TRecordedRequest& Request) {
    return TDelivery{.Delay = 1ms * (qHash(Request.Target) % 9), .Pieces = 3, .Over = 4ms};
  });
  QStringList Targets;
  for (const TSampleMember& Member : Site.Members()) Targets << Member.TID;
  Targets << QStringLiteral("99999999");
  for (const char* Format : {"text", "jsonl"}) {
    SCOPED_TRACE(Format);
    const QStringList Common = {QStringLiteral("--quiet"), QStringLiteral("--format"),
                                QLatin1StringView(Format)};
    QString Alone;
    int Highest = 0;
    for (const QString& Target : Targets) {
      const TRun Run = Scan(Common + QStringList{Target});
      Alone += Timeless(Run.Out);
      Highest = std::max(Highest, Run.Status);
    }
    // Four at once share six transfers, then have six each.
    for (const auto& [Members, Transfers] : {std::pair(1, 6), std::pair(4, 6), std::pair(4, 24)}) {
      SCOPED_TRACE(Members);
      SCOPED_TRACE(Transfers);
      const TRun Run =
          Scan(Common +
               QStringList{QStringLiteral("--members-at-once"), QString::number(Members),
                           QStringLiteral("--transfers"), QString::number(Transfers)} +
               Targets);
      EXPECT_EQ(Run.Status, Highest) << Run.Err.toStdString();
      EXPECT_EQ(Timeless(Run.Out), Alone);
      if (QLatin1StringView(Format) == QLatin1StringView("jsonl")) {
        EXPECT_EQ(SchemaFaults(Run.Out), QString());
      }
    }
  }
}

// A member starts as soon as a place is free, not when the member before it ends; but one that
// ends early keeps its place, its report held, until those listed before it are reported, so
// that no more than M members are ever held at once.
TEST_F(ScanProgramTest, MemberThatEndsEarlyWaitsForThoseListedBefore) {
  const QByteArray Slow = "tid=17320508";
  Service.SetNetwork([Slow](const TRecordedRequest& Request) {
    return TDelivery{.Delay = Request.Target.contains(Slow) ? 40ms : 0ms};
  });
  const QStringList Targets = {QStringLiteral("17320508"), QStringLiteral("31415926"),
                               QStringLiteral("27182818"), QStringLiteral("69314718")};
  const TRun Run = Scan(QStringList{QStringLiteral("--format"), QStringLiteral("jsonl"),
                                    QStringLiteral("--members-at-once"), QStringLiteral("2")} +
                        Targets);
  EXPECT_EQ(Run.Status, 1) << Run.Err.toStdString();
  QStringList Reported;
  for (const QJsonObject& Report : ReportsOf(Run.Out))
    Reported << Report.value(QStringLiteral("target")).toString();
  EXPECT_EQ(Reported, Targets);
  // The places of the requests each member asked first and last.
  const QList<QByteArray> Asked = Service.RequestTargets();
  auto First = [&](const QString& Tid) {
    const QByteArray Key = "tid=" + Tid.toUtf8();
    return std::find_if(Asked.begin(), Asked.end(),
                        [&](const QByteArray& T) { return T.contains(Key); }) -
           Asked.begin();
  };
  auto Last = [&](const QString& Tid) {
    const QByteArray Key = "tid=" + Tid.toUtf8();
    return std::find_if(Asked.rbegin(), Asked.rend(),
                        [&](const QByteArray& T) { return T.contains(Key); })
               .base() -
           Asked.begin() - 1;
  };
  // The second member was under way and done long before the slow first one ended...
  EXPECT_LT(Last(Targets[1]), Last(Targets[0]));
  // ... and the third started only once the first was reported.
  EXPECT_GT(First(Targets[2]), Last(Targets[0]));
}

// Ctrl+C or SIGTERM with several members under way stops every one of them as 중지 does, at
// once though their pages stall: each is reported stopped, in the list's order, and no other
// member starts.
TEST_F(ScanProgramTest, InterruptStopsEveryMemberUnderWay) {
  const QByteArray IntroList = "i_profile_list.asp";
  Service.SetHandler(
      [this, IntroList](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
        if (Request.Target.contains(IntroList))
          return TCannedAnswer::Page("x").WithFault(TCannedAnswer::Silent);
        return Site.Answer(Request.Target);
      });
  const QStringList Targets = {QStringLiteral("31415926"), QStringLiteral("27182818"),
                               QStringLiteral("16180339"), QStringLiteral("17320508"),
                               QStringLiteral("69314718"), QStringLiteral("22360679")};
  for (const auto& [Signal, Status] : {std::pair(SIGINT, 130), std::pair(SIGTERM, 143)}) {
    SCOPED_TRACE(Signal);
    Service.ClearRequests();
    std::atomic<qint64> Pid = 0;
    std::atomic<int> Stalled = 0;
    std::atomic<bool> Interrupted = false;
    const int Sent = Signal;
    Service.OnRequest([&, Sent](const TRecordedRequest& Request) {
      const qint64 Program = Pid;
      if (Program > 0 && Request.Target.contains(IntroList) && ++Stalled == 4 &&
          !Interrupted.exchange(true))
        kill(static_cast<pid_t>(Program), Sent);
    });
    const TRun Run = Scan(QStringList{QStringLiteral("--format"), QStringLiteral("jsonl"),
                                      QStringLiteral("--members-at-once"), QStringLiteral("4")} +
                              Targets,
                          {.WhileRunning = [&](QProcess& P) { Pid = P.processId(); }});
    Service.OnRequest({});
    ASSERT_TRUE(Interrupted);
    EXPECT_EQ(Run.Status, Status) << Run.Err.toStdString();
    EXPECT_TRUE(OnlySummary(Run.Err)) << Run.Err.toStdString();
    QStringList Asked = TidsAsked();
    Asked.sort();
    QStringList UnderWay = Targets.mid(0, 4);
    UnderWay.sort();
    EXPECT_EQ(Asked, UnderWay);
    const QList<QJsonObject> Reports = ReportsOf(Run.Out);
    ASSERT_EQ(Reports.size(), 4);
    for (int I = 0; I < 4; ++I) {
      EXPECT_EQ(Reports[I].value(QStringLiteral("target")).toString(), Targets[I]);
      EXPECT_EQ(EndOf(Reports[I], "line"), QStringLiteral("검사 중단"));
    }
  }
}

// ---- A survey's summary ----

// --summary over the files of two shards says what the one file of the whole list says, in a
// form its schema holds; against itself nothing started or stopped; the page is written whole;
// and what it cannot do it says before it reads anything.
TEST_F(ScanProgramTest, SummaryOfShardsIsTheSummaryOfTheWholeList) {
  QByteArray List;
  for (const TSampleMember& Member : Site.Members()) List += Member.TID.toUtf8() + "\n";
  List += "99999999\n";
  QTemporaryDir Folder;
  const auto Survey = [&](const QString& Name, const QStringList& Extra) {
    const QString File = Folder.filePath(Name);
    const TRun Run = Scan(QStringList{QStringLiteral("--format"), QStringLiteral("jsonl"),
                                      QStringLiteral("--output"), File, QStringLiteral("--quiet")} +
                              Extra,
                          {.Input = List});
    EXPECT_GE(Run.Status, 1) << Name.toStdString();
    return File;
  };
  const QString Whole = Survey(QStringLiteral("whole.jsonl"), {});
  const QStringList Shards = {
      Survey(QStringLiteral("shard-0.jsonl"), {QStringLiteral("--shard"), QStringLiteral("0/2")}),
      Survey(QStringLiteral("shard-1.jsonl"), {QStringLiteral("--shard"), QStringLiteral("1/2")})};
  const QStringList Jsonl = {QStringLiteral("--summary"), QStringLiteral("--format"),
                             QStringLiteral("jsonl")};
  const auto Asked = Service.RequestTargets().size();

  const TRun OfWhole = RunProgram(Jsonl + QStringList{Whole});
  ASSERT_EQ(OfWhole.Status, 0) << OfWhole.Err.toStdString();
  EXPECT_EQ(OfWhole.Err, QByteArray());
  EXPECT_EQ(SchemaFaults(OfWhole.Out, SENTAVI_SUMMARY_SCHEMA), QString());
  QList<QJsonObject> Lines = ReportsOf(OfWhole.Out);
  ASSERT_GE(Lines.size(), 2);  // the sample site has trackers
  const QJsonObject Totals = Lines.takeFirst();
  const QList<QJsonObject> Reports = ReportsOf(ReadWhole(Whole));
  EXPECT_EQ(Totals.value(u"members").toInt(), Reports.size());
  int Known = 0;
  QSet<QString> Hosts;
  for (const QJsonObject& Report : Reports) {
    if (Report.value(u"verdict").toObject().value(u"value") == u"known"_s) ++Known;
    for (const QJsonValue Finding : Report.value(u"findings").toArray())
      Hosts << Finding.toObject().value(u"line").toString().section(u']', 0, 0).mid(8);
  }
  EXPECT_EQ(Totals.value(u"verdicts").toObject().value(u"known").toInt(), Known);
  for (const QJsonObject& Service : Lines) {
    EXPECT_TRUE(Hosts.contains(Service.value(u"host").toString()))
        << Service.value(u"host").toString().toStdString();
    EXPECT_GT(Service.value(u"members").toInt(), 0);
  }

  const TRun OfShards = RunProgram(Jsonl + Shards);
  ASSERT_EQ(OfShards.Status, 0) << OfShards.Err.toStdString();
  QList<QJsonObject> ShardLines = ReportsOf(OfShards.Out);
  ASSERT_EQ(ShardLines.size(), Lines.size() + 1);
  EXPECT_EQ(ShardLines[0].value(u"files").toInt(), 2);
  ShardLines[0].insert(u"files"_s, 1);
  EXPECT_EQ(ShardLines, QList<QJsonObject>{Totals} + Lines);

  const TRun Again = RunProgram(Jsonl + QStringList{Whole, QStringLiteral("--compare"), Whole});
  ASSERT_EQ(Again.Status, 0) << Again.Err.toStdString();
  EXPECT_EQ(SchemaFaults(Again.Out, SENTAVI_SUMMARY_SCHEMA), QString());
  const QList<QJsonObject> Compared = ReportsOf(Again.Out);
  EXPECT_EQ(Compared[0].value(u"compared").toObject().value(u"in_both").toInt(), Reports.size());
  for (const QJsonObject& Service : Compared.mid(1)) {
    EXPECT_EQ(Service.value(u"started").toInt(-1), 0);
    EXPECT_EQ(Service.value(u"stopped").toInt(-1), 0);
  }

  const TRun Text = RunProgram({QStringLiteral("--summary"), Whole});
  EXPECT_EQ(Text.Status, 0);
  EXPECT_TRUE(Text.Out.startsWith(QStringLiteral("Survey: %1 members, from %1 reports in 1 file\n")
                                      .arg(Reports.size())
                                      .toUtf8()))
      << Text.Out.toStdString();
  const TRun Page = RunProgram(
      {QStringLiteral("--summary"), QStringLiteral("--format"), QStringLiteral("html"), Whole});
  EXPECT_EQ(Page.Status, 0);
  EXPECT_TRUE(Page.Out.startsWith("<!DOCTYPE html>\n")) << Page.Out.left(200).toStdString();
  EXPECT_TRUE(Page.Out.endsWith("</html>\n"));

  // Lines that are no report of this version are passed over, each named; the files stay as
  // they were; a file with nothing usable is a data error.
  const QString Junk = Folder.filePath(u"junk.jsonl"_s);
  QByteArray OtherVersion = ReadWhole(Whole).split('\n')[0];
  OtherVersion.replace("\"schema_version\":4", "\"schema_version\":3");
  const QByteArray JunkBytes = "{not json\n" + OtherVersion + "\n" + ReadWhole(Whole).left(40);
  {
    QFile File(Junk);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(JunkBytes);
  }
  const TRun WithJunk = RunProgram(Jsonl + QStringList{Whole, Junk});
  EXPECT_EQ(WithJunk.Status, 0) << WithJunk.Err.toStdString();
  for (const char* Line : {":1: ", ":2: ", ":3: "})
    EXPECT_TRUE(WithJunk.Err.contains((Junk + QLatin1StringView(Line)).toUtf8()))
        << Line << WithJunk.Err.toStdString();
  QList<QJsonObject> JunkLines = ReportsOf(WithJunk.Out);
  ASSERT_FALSE(JunkLines.isEmpty());
  JunkLines[0].insert(u"files"_s, 1);
  EXPECT_EQ(JunkLines, QList<QJsonObject>{Totals} + Lines);
  const TRun OnlyJunk = RunProgram({QStringLiteral("--summary"), Junk});
  EXPECT_EQ(OnlyJunk.Status, 65) << OnlyJunk.Err.toStdString();
  EXPECT_EQ(OnlyJunk.Out, QByteArray());
  EXPECT_EQ(ReadWhole(Junk), JunkBytes);

  const struct {
    QStringList Arguments;
    int Status;
  } Refused[] = {
      {{QStringLiteral("--summary"), QStringLiteral("--format"), QStringLiteral("csv"), Whole}, 64},
      {{QStringLiteral("--summary"), QStringLiteral("--output"), Folder.filePath(u"s"_s), Whole},
       64},
      {{QStringLiteral("--summary"), QStringLiteral("-")}, 64},
      {{QStringLiteral("--summary")}, 64},
      {{QStringLiteral("--format"), QStringLiteral("html"), QStringLiteral("31415926")}, 64},
      {{QStringLiteral("--summary"), Whole, Folder.filePath(u"none.jsonl"_s)}, 66},
      {{QStringLiteral("--summary"), Whole, QStringLiteral("--compare"),
        Folder.filePath(u"none.jsonl"_s)},
       66},
  };
  for (const auto& Case : Refused) {
    const TRun Run = RunProgram(Case.Arguments);
    EXPECT_EQ(Run.Status, Case.Status) << Case.Arguments.join(u' ').toStdString();
    EXPECT_EQ(Run.Out, QByteArray()) << Case.Arguments.join(u' ').toStdString();
    EXPECT_TRUE(Run.Err.startsWith("sentavi-scan: ")) << Run.Err.toStdString();
  }
  // A summary asks nothing of any server.
  EXPECT_EQ(Service.RequestTargets().size(), Asked);
}

}  // namespace
