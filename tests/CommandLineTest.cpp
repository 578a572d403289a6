// The parts of sentavi-scan that a run of the program shows only in part: how its command line
// and its list are read, how a pane is kept without a widget, how reports are read back for
// --resume. The program itself is run in ScanProgramTest.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <atomic>
#include <stdexcept>
#include <vector>

#include "SampleScans.h"
#include "SampleSite.h"
#include "cli/CommandLineScan.h"
#include "cli/ProgressLine.h"
#include "cli/ReportOutput.h"
#include "cli/ScanOptions.h"
#include "cli/ScanReport.h"
#include "cli/TargetList.h"
#include "loopback/LoopbackService.h"
#include "support/ExpectedTexts.h"
#include "support/QtPrinters.h"
#include "support/ServicePaths.h"
#include "ui/Memo.h"

namespace {

QStringList CommandLine(const QStringList& Arguments) {
  return QStringList{QStringLiteral("sentavi-scan")} + Arguments;
}

// The names of the window go as far as the English ones; the defaults are the window's.
TEST(CommandLineOptions, TakeTheWindowsNamesAndDefaults) {
  const TParsedCommandLine Defaults = ParseCommandLine(CommandLine({}));
  ASSERT_TRUE(Defaults.Options) << Defaults.Error.toStdString();
  EXPECT_EQ(Defaults.Options->Kind->Index, skStandard);
  EXPECT_EQ(Defaults.Options->Items, (std::array<bool, 5>{true, true, true, true, true}));
  EXPECT_EQ(Defaults.Options->Transfers, 6);
  EXPECT_EQ(Defaults.Options->Format, TReportFormat::Text);
  EXPECT_EQ(Defaults.Options->Shard.Count, 1);

  const TParsedCommandLine Korean = ParseCommandLine(
      CommandLine({QStringLiteral("--kind"), QStringLiteral("상세"), QStringLiteral("--items"),
                   QStringLiteral("다이어리, board"), QStringLiteral("--shard=2/5"),
                   QStringLiteral("--transfers=1"), QStringLiteral("--minihome"),
                   QStringLiteral("127.0.0.1:8949"), QStringLiteral("-"), QStringLiteral("123")}));
  ASSERT_TRUE(Korean.Options) << Korean.Error.toStdString();
  EXPECT_EQ(Korean.Options->Kind->Index, skDetailed);
  EXPECT_EQ(Korean.Options->Items, (std::array<bool, 5>{false, false, true, false, true}));
  EXPECT_EQ(Korean.Options->Shard.Index, 2);
  EXPECT_EQ(Korean.Options->Shard.Count, 5);
  EXPECT_EQ(Korean.Options->Transfers, 1);
  EXPECT_EQ(Korean.Options->Hosts.MiniHome, QStringLiteral("127.0.0.1:8949"));
  EXPECT_EQ(Korean.Options->Targets, (QStringList{QStringLiteral("-"), QStringLiteral("123")}));

  // Nothing ticked is a scan that only verifies its target, as in a window with every item
  // unticked.
  const TParsedCommandLine None = ParseCommandLine(CommandLine({QStringLiteral("--items=")}));
  ASSERT_TRUE(None.Options);
  EXPECT_EQ(None.Options->Items, (std::array<bool, 5>{}));
}

// A list as people keep one: comments, blank lines, blanks around the targets, CR LF line ends,
// no line break after the last line.
TEST(TargetList, SkipsWhatIsNoTarget) {
  QByteArray Text =
      "# members to look at\r\n"
      "31415926\r\n"
      "\r\n"
      "   \t\n"
      "  27182818  \n"
      "#16180339\n"
      "haneul";
  QBuffer Input(&Text);
  ASSERT_TRUE(Input.open(QIODevice::ReadOnly));
  EXPECT_EQ(TargetLines(Input), (QStringList{QStringLiteral("31415926"), QStringLiteral("27182818"),
                                             QStringLiteral("haneul")}));
}

// A line of any length costs the memory of a short one, and one that is longer than what is
// kept of it is never taken for the target at its start.
TEST(TargetList, KeepsLongLinesTooLongToScan) {
  QByteArray Text = QByteArray(100000, ' ') + "123\n" + "456" + QByteArray(5000, ' ') + "\n" +
                    "789" + QByteArray(5000, ' ') + "x\n" + QByteArray(3000000, '9') + "\n";
  QBuffer Input(&Text);
  ASSERT_TRUE(Input.open(QIODevice::ReadOnly));
  const QStringList Lines = TargetLines(Input);
  ASSERT_EQ(Lines.size(), 4);
  EXPECT_EQ(Lines[0], QStringLiteral("123"));
  EXPECT_EQ(Lines[1], QStringLiteral("456"));
  for (const int Cut : {2, 3}) {
    EXPECT_LE(Lines[Cut].size(), 1024);
    EXPECT_FALSE(TargetProblem({Lines[Cut], false}).isEmpty()) << Cut;
  }
}

TEST(TargetList, RefusesWhatTheWindowsBoxCouldNotHold) {
  const struct {
    const char16_t* Text;
    bool Refused;
  } Cases[] = {
      {u"12345678901234567890123456789012", false},  // 32, the box's most
      {u"123456789012345678901234567890123", true},  // 33
      {u"미니홈피주인의개인주소", false},
      {u"123\t456", true},
      {u"123\u001b[2J", true},
      {u"123\u007f", true},
      {u"123\u0085", true},  // a C1 control
      {u"123 456", false},   // a blank goes out as typed, as from the window
  };
  for (const auto& Case : Cases) {
    const QString Text = QString::fromUtf16(Case.Text);
    for (const bool ByDomain : {false, true}) {
      const QString Problem = TargetProblem({Text, ByDomain});
      EXPECT_EQ(!Problem.isEmpty(), Case.Refused) << Text.toStdString();
      if (Case.Refused) {
        EXPECT_EQ(Problem, ByDomain ? QStringLiteral("검사 취소 - 올바르지 않은 도메인")
                                    : QStringLiteral("검사 취소 - 올바르지 않은 TID"));
      }
    }
  }
}

// "-" stands for the lines of the input at its place; the shards of one list, each in its own
// run, make up the list exactly once, each in the list's order.
TEST(TargetList, ShardsSplitTheListWithoutGapOrOverlap) {
  QByteArray Text = "b\nc\n#x\nd\n";
  QBuffer Input(&Text);
  ASSERT_TRUE(Input.open(QIODevice::ReadOnly));
  TScanOptions Options;
  Options.Targets = {QStringLiteral("a"), QStringLiteral("-"), QStringLiteral(" "),
                     QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")};
  const std::vector<TTarget> All = RunTargets(Options, Input);
  QStringList Whole;
  for (const TTarget& Target : All) Whole << Target.Text;
  ASSERT_EQ(Whole, QStringList({"a", "b", "c", "d", "e", "f", "g"}));

  for (int Count = 1; Count <= 8; ++Count) {
    std::vector<int> Seen(All.size(), 0);
    for (int Index = 0; Index < Count; ++Index) {
      Options.Targets = Whole;
      Options.Shard = {Index, Count};
      QBuffer Unused;
      qsizetype Last = -1;
      for (const TTarget& Target : RunTargets(Options, Unused)) {
        const qsizetype Place = Whole.indexOf(Target.Text);
        EXPECT_GT(Place, Last) << "shard " << Index << "/" << Count;
        EXPECT_EQ(Place % Count, Index);
        Last = Place;
        ++Seen[Place];
      }
    }
    EXPECT_EQ(Seen, std::vector<int>(All.size(), 1)) << Count << " shards";
  }
}

// The pane kept without a widget gives the very text of the window's pane, whatever a line
// holds: the line breaks a page can put into a heading, lines that are empty, and characters
// that are no line break.
TEST(PaneText, ReadsAsTheWindowsPane) {
  const std::vector<std::vector<QString>> Cases = {
      {},
      {QString()},
      {QString(), QStringLiteral("a"), QString()},
      {QStringLiteral("a"), QString(), QStringLiteral("b")},
      {QStringLiteral("a\r\nb"), QStringLiteral("c\rd\ne")},
      {QStringLiteral("\r\n"), QStringLiteral("x")},
      {QStringLiteral("\n\nx\r")},
      {QStringLiteral("a\u2029b\u2028c"), QStringLiteral("d\uFDD0e\uFDD1f")},
      {QStringLiteral("tab\there"), QString(QChar(0)) + QStringLiteral("nul"),
       QStringLiteral("\u001b[31mred")},
      {QStringLiteral("\r\r\n\n")},
  };
  for (const std::vector<QString>& Lines : Cases) {
    TMemo Memo;
    TPaneText Pane;
    for (const QString& Line : Lines) {
      Memo.AddLine(Line);
      Pane.AddLine(Line);
    }
    EXPECT_EQ(Pane.Text(), Memo.Text()) << testing::PrintToString(Lines);
    EXPECT_EQ(Pane.IsEmpty(), Memo.IsEmpty()) << testing::PrintToString(Lines);
  }
}

QByteArray ReportLine(const QString& Target, bool Domain, const QString& Outcome) {
  return QJsonDocument(QJsonObject{{QStringLiteral("schema_version"), 1},
                                   {QStringLiteral("target"), Target},
                                   {QStringLiteral("domain"), Domain},
                                   {QStringLiteral("end"),
                                    QJsonObject{{QStringLiteral("outcome"), Outcome},
                                                {QStringLiteral("line"), QStringLiteral("x")}}}})
             .toJson(QJsonDocument::Compact) +
         "\n";
}

// What --resume passes over: whole reports of scans that came to an end, told apart by target
// and by kind of target. A stopped scan, a cut last line and lines that are no report are
// scanned again.
TEST(ResumeFile, NamesTheTargetsThatCameToAnEnd) {
  const QByteArray Cut = ReportLine(QStringLiteral("555"), false, QStringLiteral("completed"));
  QByteArray File = ReportLine(QStringLiteral("111"), false, QStringLiteral("completed")) +
                    ReportLine(QStringLiteral("222"), false, QStringLiteral("stopped")) +
                    ReportLine(QStringLiteral("333"), false, QStringLiteral("cancelled")) +
                    ReportLine(QStringLiteral("haneul"), true, QStringLiteral("completed")) +
                    "not a report\n" + "{\"target\":\"444\"}\n" + Cut.left(Cut.size() / 2);
  QBuffer Reports(&File);
  ASSERT_TRUE(Reports.open(QIODevice::ReadOnly));
  const QSet<QString> Reported = ReportedTargets(Reports);
  EXPECT_EQ(Reported, (QSet<QString>{TargetKey({QStringLiteral("111"), false}),
                                     TargetKey({QStringLiteral("333"), false}),
                                     TargetKey({QStringLiteral("haneul"), true})}));
  EXPECT_FALSE(Reported.contains(TargetKey({QStringLiteral("haneul"), false})));
}

// Page text in a report may hold controls of a terminal. On a terminal they are shown as
// U+FFFD; in a jsonl line, DEL and C1 controls are escaped as C0 ones are, which changes
// nothing for a JSON reader.
TEST(ReportText, NeverCarriesTerminalControls) {
  EXPECT_EQ(ForTerminal(QStringLiteral("a\u001b]0;x\u0007b\r\n\tc\u009bd\u007f").toUtf8()),
            QStringLiteral("a\uFFFD]0;x\uFFFDb\r\n\tc\uFFFDd\uFFFD").toUtf8());

  TScanReport Report;
  Report.Start = QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5), QTimeZone(9 * 3600));
  Report.End.Line = QStringLiteral("a\u001b\u009b\u007f\u0080b\u00a0");
  const QByteArray Line = JsonlReport(Report);
  EXPECT_TRUE(Line.endsWith("\n"));
  EXPECT_EQ(Line.count('\n'), 1);
  for (const char Byte : Line) {
    const auto Code = static_cast<unsigned char>(Byte);
    EXPECT_TRUE(Code >= 0x20 || Code == '\n') << int(Code);
    EXPECT_NE(Code, 0x7F);
  }
  EXPECT_FALSE(Line.contains("\xc2\x9b"));
  EXPECT_FALSE(Line.contains("\xc2\x80"));
  const QJsonObject Read = QJsonDocument::fromJson(Line).object();
  EXPECT_EQ(Read.value(QStringLiteral("end")).toObject().value(QStringLiteral("line")).toString(),
            Report.End.Line);
  EXPECT_EQ(Read.value(QStringLiteral("start")).toString(),
            QStringLiteral("2009-01-28T14:03:05+09:00"));
}

// A post the classifier failed on leaves a target's scan incomplete, whatever else it found:
// the report counts it and the exit status is that of an incomplete scan.
TEST(CommandLineRun, ReportsAnItemTheClassifierFailedOnAsIncomplete) {
  TLoopbackService Service;
  Service.ServePage(VerifyPath + "1", OwnerPage);
  Service.ServePage(IntroListPath("1", 1),
                    "<span class=\"num none02\">H</span><td id=main_content>x</td>\r\n");
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
  TScanOptions Options;
  Options.Hosts = {Service.Address(), Service.Address()};
  Options.Items = {false, true, false, false, false};
  Options.Format = TReportFormat::Jsonl;
  TReportOutput Output(File);
  TProgressLine Progress(false);
  TCommandLineScan Run(Options, Output, Progress);
  Run.Engine().Classifier = [](const QString&, const QString&, const QString&) -> TFinding {
    throw std::runtime_error("classifier");
  };
  EXPECT_EQ(Run.Run({{QStringLiteral("1"), false}}), 2);

  QFile Written(File);
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  const QJsonObject Report = QJsonDocument::fromJson(Written.readLine()).object();
  const QJsonObject Counts = Report.value(QStringLiteral("counts")).toObject();
  EXPECT_EQ(Counts.value(QStringLiteral("unexamined_items")).toInt(), 1);
  EXPECT_EQ(Counts.value(QStringLiteral("unreadable_pages")).toInt(), 0);
  EXPECT_EQ(Report.value(QStringLiteral("end")).toObject().value(QStringLiteral("outcome")),
            QStringLiteral("completed"));
}

// Every page a report counts as unreadable is one of its unreadable_pages, and the other way
// round: over every scan of the sample site as it is served, and again with each section's
// first list page failing (a 500, no answer at all), one page at a time and six at once.
TEST(CommandLineRun, CountsAndListsTheSameUnreadablePages) {
  enum TListPages { AsServed, ServerError, NoAnswer };
  const TSampleSite Site;
  TLoopbackService Service;
  std::atomic<TListPages> Served = AsServed;
  Service.SetHandler([&](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Served == AsServed || !Request.Target.endsWith("&cpage=1"))
      return Site.Answer(Request.Target);
    if (Served == ServerError) return TCannedAnswer::Status(500);
    return TCannedAnswer::Page("").WithFault(TCannedAnswer::CloseBeforeStatusLine);
  });
  QTemporaryDir Folder;
  int Scans = 0;
  for (const TListPages Pages : {AsServed, ServerError, NoAnswer}) {
    Served = Pages;
    for (const int Transfers : {1, 6}) {
      for (const TSampleScan& Case : SampleScans) {
        SCOPED_TRACE(testing::Message() << Case.Name << " " << int(Pages) << " " << Transfers);
        const QString File = Folder.filePath(QStringLiteral("%1.jsonl").arg(++Scans));
        TScanOptions Options;
        Options.Hosts = {Service.Address(), Service.Address()};
        Options.Kind = &ScanKinds[Case.Kind];
        Options.Transfers = Transfers;
        Options.Format = TReportFormat::Jsonl;
        TReportOutput Output(File);
        TProgressLine Progress(false);
        TCommandLineScan Run(Options, Output, Progress);
        Run.Run({{QString::fromLatin1(Case.Target), Case.ByDomain}});
        QFile Written(File);
        ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
        const QJsonObject Report = QJsonDocument::fromJson(Written.readLine()).object();
        const QJsonArray Listed = Report.value(QStringLiteral("unreadable_pages")).toArray();
        const int Counted = Report.value(QStringLiteral("counts"))
                                .toObject()
                                .value(QStringLiteral("unreadable_pages"))
                                .toInt(-1);
        EXPECT_EQ(Counted, Listed.size());
        // Every section of a verified member had its first list page fail.
        if (Pages != AsServed && !Report.value(QStringLiteral("owner")).isNull()) {
          EXPECT_GE(Listed.size(), 4);
        }
      }
    }
  }
}

}  // namespace
