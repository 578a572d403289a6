// The parts of sentavi-scan that a run of the program shows only in part: how its command line
// and its list are read, how a pane is kept without a widget, how reports are read back for
// --resume. The program itself is run in ScanProgramTest.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "SampleScans.h"
#include "SampleSite.h"
#include "cli/CommandLineScan.h"
#include "cli/CsvRecords.h"
#include "cli/ProgressLine.h"
#include "cli/Provenance.h"
#include "cli/ReportComparison.h"
#include "cli/ReportOutput.h"
#include "cli/ReportReader.h"
#include "cli/ResumeFile.h"
#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"
#include "cli/TargetList.h"
#include "loopback/LoopbackService.h"
#include "net/BuildSettings.h"
#include "scan/ScanReport.h"
#include "scan/ScanTexts.h"
#include "scan/TargetInput.h"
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
  EXPECT_EQ(Defaults.Options->MembersAtOnce, 1);
  EXPECT_EQ(Defaults.Options->Format, &TextFormat);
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

  // With several members at once, the transfers are the whole run's: up to 6 for each.
  const TParsedCommandLine Side = ParseCommandLine(CommandLine(
      {QStringLiteral("--members-at-once=4"), QStringLiteral("--transfers=24"), "123"}));
  ASSERT_TRUE(Side.Options) << Side.Error.toStdString();
  EXPECT_EQ(Side.Options->MembersAtOnce, 4);
  EXPECT_EQ(Side.Options->Transfers, 24);

  // Nothing ticked is no scan, as the window starts none with every item unticked.
  for (const char* Items : {"--items=", "--items=,"}) {
    const TParsedCommandLine None = ParseCommandLine(CommandLine({QString::fromLatin1(Items)}));
    EXPECT_FALSE(None.Options) << Items;
    EXPECT_TRUE(None.Error.contains(QStringLiteral("tick at least one"))) << Items;
  }
}

// Item, kind and format names are taken in any letter case, the English names and the window's
// captions alike.
TEST(CommandLineOptions, TakeNamesInAnyLetterCase) {
  const struct {
    QStringList Arguments;
    TScanKindIndex Kind;
    std::array<bool, 5> Items;
    const TReportFormat* Format;
  } Cases[] = {
      {{"--kind", "DETAILED", "--items", "Diary,BOARD"},
       skDetailed,
       {false, false, true, false, true},
       &TextFormat},
      {{"--kind", "Simple", "--items", "사진첩, Home", "--format", "JSONL"},
       skSimple,
       {true, false, false, true, false},
       &JsonlFormat},
      {{"--kind", "표준", "--items", "INTRO", "--format", "Csv"},
       skStandard,
       {false, true, false, false, false},
       &CsvFormat},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.join(u' ').toStdString());
    const TParsedCommandLine Parsed = ParseCommandLine(CommandLine(Case.Arguments));
    ASSERT_TRUE(Parsed.Options) << Parsed.Error.toStdString();
    EXPECT_EQ(Parsed.Options->Kind->Index, Case.Kind);
    EXPECT_EQ(Parsed.Options->Items, Case.Items);
    EXPECT_EQ(Parsed.Options->Format, Case.Format);
  }
}

// --help says what every exit status means, those of a list's run included.
TEST(CommandLineOptions, HelpListsEveryExitStatus) {
  const TParsedCommandLine Help = ParseCommandLine(CommandLine({QStringLiteral("--help")}));
  ASSERT_TRUE(Help.Help);
  // --help-all, which the toolkit lists beside --help, gives the same help.
  const TParsedCommandLine All = ParseCommandLine(CommandLine({QStringLiteral("--help-all")}));
  EXPECT_TRUE(All.Help);
  EXPECT_EQ(All.HelpText, Help.HelpText);
  for (const char* Status :
       {"0", "1", "2", "3", "64", "65", "66", "73", "74", "75", "130", "141"}) {
    EXPECT_TRUE(Help.HelpText.contains(
        QRegularExpression(QStringLiteral("\\n  %1 +[a-z]").arg(QLatin1StringView(Status)))))
        << Status << "\n"
        << Help.HelpText.toStdString();
  }
  EXPECT_TRUE(Help.HelpText.contains(QStringLiteral("143 by SIGTERM")));
  EXPECT_TRUE(Help.HelpText.contains(QStringLiteral("--compare")));
}

// The long options --help lists.
QStringList HelpOptions() {
  static const QRegularExpression Option(QStringLiteral("^  (?:-.?, )?(--[a-z][a-z-]*)"),
                                         QRegularExpression::MultilineOption);
  QStringList Options;
  const QString Help = ParseCommandLine(CommandLine({QStringLiteral("--help")})).HelpText;
  for (auto Match = Option.globalMatch(Help); Match.hasNext();) Options << Match.next().captured(1);
  Options.sort();
  return Options;
}

// The shell completion files offer every long option --help lists and no other, and every name
// of a kind, a section and a format.
TEST(Completion, OffersEveryOptionAndName) {
  const QStringList Options = HelpOptions();
  ASSERT_GE(Options.size(), 20) << Options.join(u' ').toStdString();
  QStringList Names;
  for (const TScanKind& Kind : ScanKinds) Names << KindOptionName(Kind);
  for (const TSection& Section : CheckItems) Names << ItemOptionName(Section.CheckItem);
  for (const TReportFormat* Format : ReportFormats()) Names << Format->Name.toString();
  static const QRegularExpression Option(QStringLiteral("--[a-z][a-z-]*"));
  for (const char* Name : {"sentavi-scan.bash", "_sentavi-scan"}) {
    SCOPED_TRACE(Name);
    QFile File(QStringLiteral(SENTAVI_COMPLETION_DIR "/") + QLatin1StringView(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(File.readAll());
    QStringList Offered;
    for (auto Match = Option.globalMatch(Text); Match.hasNext();)
      Offered << Match.next().captured();
    Offered.sort();
    Offered.removeDuplicates();
    EXPECT_EQ(Offered, Options);
    for (const QString& Word : Names) {
      EXPECT_TRUE(Text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(Word))))
          << Word.toStdString();
    }
  }
}

// What bash's completion offers for the words typed so far (the last one being completed), as
// bash would call it.
QStringList BashCompletes(const QStringList& Words) {
  QStringList Quoted;
  for (const QString& Word : Words)
    Quoted << QStringLiteral("'%1'").arg(QString(Word).replace(u'\'', QStringLiteral("'\\''")));
  QProcess Bash;
  Bash.start(
      QStringLiteral("bash"),
      {QStringLiteral("-c"),
       QStringLiteral("source '%1'; COMP_WORDS=(sentavi-scan %2); COMP_CWORD=%3; "
                      "_sentavi_scan; printf '%s\\n' \"${COMPREPLY[@]}\"")
           .arg(QStringLiteral(SENTAVI_COMPLETION_DIR "/sentavi-scan.bash"), Quoted.join(u' '))
           .arg(Words.size())});
  if (!Bash.waitForFinished(60000)) return {QStringLiteral("(bash hung)")};
  QStringList Offered = QString::fromUtf8(Bash.readAllStandardOutput()).split(u'\n');
  Offered.removeAll(QString());
  return Offered;
}

// bash completes option names, the names of kinds, sections (after the last comma of a list)
// and formats, with the value joined by = too, and file names where a file goes.
TEST(Completion, BashCompletesOptionsNamesAndFiles) {
  QTemporaryDir Folder;
  QFile(Folder.filePath(QStringLiteral("reports.jsonl"))).open(QIODevice::WriteOnly);
  const struct {
    QStringList Words;
    QStringList Offered;
  } Cases[] = {
      {{"--ki"}, {"--kind"}},
      {{"--res"}, {"--resume", "--resume-any-scan"}},
      {{"--kind", ""}, {"simple", "standard", "detailed"}},
      {{"--kind", "=", "de"}, {"detailed"}},
      {{"--members-at-once", ""}, {}},
      {{"--items", "diary,p"}, {"diary,photo"}},
      {{"--format", "j"}, {"jsonl"}},
      {{"--output", Folder.filePath(QStringLiteral("rep"))},
       {Folder.filePath(QStringLiteral("reports.jsonl"))}},
      {{"--merge", "m.jsonl", Folder.filePath(QStringLiteral("r"))},
       {Folder.filePath(QStringLiteral("reports.jsonl"))}},
      {{"--shard", ""}, {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Words.join(u' ').toStdString());
    EXPECT_EQ(BashCompletes(Case.Words), Case.Offered);
  }
}

// --format takes the name of every format of the table, each named in --help with what it
// writes; --resume goes with the formats that are read back, --compare with those that have a
// form for a comparison, --summary with those that have one for a summary.
TEST(CommandLineOptions, FormatIsAnyOfTheTable) {
  const QString Help =
      ParseCommandLine(CommandLine({QStringLiteral("--help")})).HelpText.simplified();
  for (const TReportFormat* Format : ReportFormats()) {
    const QString Name = Format->Name.toString();
    SCOPED_TRACE(Name.toStdString());
    EXPECT_TRUE(Help.contains(QStringLiteral("%1 (%2)").arg(Name, Format->Help)))
        << Help.toStdString();
    // A format that writes no scan's report is chosen for a summary, and for nothing else.
    QStringList Choice = {QStringLiteral("--format"), Name};
    if (Format->Report == nullptr)
      Choice << QStringLiteral("--summary") << QStringLiteral("reports");
    const TParsedCommandLine Chosen = ParseCommandLine(CommandLine(Choice));
    ASSERT_TRUE(Chosen.Options) << Chosen.Error.toStdString();
    EXPECT_EQ(Chosen.Options->Format, Format);
    const TParsedCommandLine Scanned =
        ParseCommandLine(CommandLine({QStringLiteral("--format"), Name, QStringLiteral("1")}));
    EXPECT_EQ(Scanned.Options.has_value(), Format->Report != nullptr)
        << Scanned.Error.toStdString();
    const TParsedCommandLine Summed =
        ParseCommandLine(CommandLine({QStringLiteral("--format"), Name, QStringLiteral("--summary"),
                                      QStringLiteral("reports")}));
    EXPECT_EQ(Summed.Options.has_value(), Format->Summary != nullptr) << Summed.Error.toStdString();
    const TParsedCommandLine Resumed =
        ParseCommandLine(CommandLine({QStringLiteral("--format"), Name, QStringLiteral("--output"),
                                      QStringLiteral("reports"), QStringLiteral("--resume")}));
    EXPECT_EQ(Resumed.Options.has_value(), Format->ReadBack != nullptr)
        << Resumed.Error.toStdString();
    const TParsedCommandLine Compared =
        ParseCommandLine(CommandLine({QStringLiteral("--format"), Name, QStringLiteral("--compare"),
                                      QStringLiteral("old"), QStringLiteral("new")}));
    EXPECT_EQ(Compared.Options.has_value(), Format->Comparison != nullptr)
        << Compared.Error.toStdString();
  }
  EXPECT_EQ(ReportFormatNamed(u"xml"), nullptr);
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

// Each target is given as soon as its line is whole, before the list reads on: a producer
// that writes slowly is scanned as it writes. The reads come in pieces as a pipe gives them.
TEST(TargetList, GivesEachTargetAsItsLineArrives) {
  const std::vector<QByteArray> Pieces = {"3141", "5926\n27", "182818\n\n# x\n", "haneul"};
  size_t Read = 0;
  TTargetLines Lines([&](char* Buffer, qint64 Size) -> qint64 {
    if (Read == Pieces.size()) return 0;
    const QByteArray& Piece = Pieces[Read++];
    EXPECT_LE(Piece.size(), Size);
    std::copy(Piece.begin(), Piece.end(), Buffer);
    return Piece.size();
  });
  const struct {
    const char* Target;
    size_t PiecesRead;
  } Expected[] = {{"31415926", 2}, {"27182818", 3}, {"haneul", 4}};
  for (const auto& Case : Expected) {
    EXPECT_EQ(Lines.Next(), std::optional<QString>(QString::fromLatin1(Case.Target)));
    EXPECT_EQ(Read, Case.PiecesRead) << Case.Target;
  }
  EXPECT_EQ(Lines.Next(), std::nullopt);
  EXPECT_EQ(Lines.Next(), std::nullopt);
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
  // Kept as long as the longest address of the service in UTF-8 may be, no longer.
  for (const int Cut : {2, 3}) {
    EXPECT_LE(Lines[Cut].size(), 3 * LongestAddress);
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

// A scan's report as the engine's events make it, for the formats to write.
struct TMadeReport {
  const char* Target;
  TScanEnd::TKind Outcome = TScanEnd::Completed;
  QString Line = QStringLiteral("검사 완료");
  bool Domain = false;
  TScanKindIndex Kind = skStandard;
  std::array<bool, CheckItems.size()> Items = {true, true, true, true, true};
  int Findings = 0;
  // Put into the first finding's post: text that a CSV field must quote.
  QString Heading = QStringLiteral("제목");
};

TScanReport MadeReport(const TMadeReport& Made) {
  TScanReport Report;
  Report.Target = {QString::fromUtf8(Made.Target), Made.Domain};
  Report.Kind = &ScanKinds[Made.Kind];
  Report.Items = Made.Items;
  Report.Start = QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5), QTimeZone(9 * 3600));
  Report.End.Kind = Made.Outcome;
  Report.End.Line = Made.Line;
  Report.End.OwnerName = QStringLiteral("김민지");
  for (int I = 0; I < Made.Findings; ++I) {
    TScanFinding Finding;
    Finding.Section = QStringLiteral("다이어리");
    Finding.Level = flKnown;
    Finding.Rule = ScanTexts::TrackerListRule(QStringLiteral("EasyPrivacy"),
                                              u"||tracker.example^$script,third-party");
    Finding.Url =
        QStringLiteral("http://minihome.example/diary?tid=%1&n=%2").arg(Made.Target).arg(I);
    Finding.Description = QStringLiteral("다이어리 - %1 (2009.01.19 21:30)")
                              .arg(I == 0 ? Made.Heading : QStringLiteral("%1").arg(I));
    Finding.When = Report.Start;
    Report.Findings.push_back(Finding);
  }
  Report.End.Trackers = Made.Findings;
  Report.End.Level = Made.Findings > 0 ? flKnown : flNothing;
  return Report;
}

// The bytes of a file of Reports in Format, its head first.
QByteArray FileOf(const TReportFormat& Format, const std::vector<TMadeReport>& Reports) {
  QByteArray Text = Format.Head.toByteArray();
  for (const TMadeReport& Made : Reports) Text += Format.Report(MadeReport(Made));
  return Text;
}

struct TReportLine {
  const char* Target;
  const char* Outcome = "completed";
  QString Line = QStringLiteral("검사 완료");
  bool Domain = false;
  const char* Kind = "표준";
  QStringList Items = {"초기화면", "소개", "다이어리", "사진첩", "게시판"};
  const char* State = "final";
};

// A stopped scan's report, as a run writes it: to scan again.
TReportLine Stopped(const char* Target) {
  return {.Target = Target,
          .Outcome = "stopped",
          .Line = QStringLiteral("검사 중단"),
          .State = "to_retry"};
}

QByteArray ReportLine(const TReportLine& Report) {
  return QJsonDocument(
             QJsonObject{
                 {QStringLiteral("schema_version"), ReportSchemaVersion},
                 {QStringLiteral("state"), QString::fromUtf8(Report.State)},
                 {QStringLiteral("target"), QString::fromUtf8(Report.Target)},
                 {QStringLiteral("domain"), Report.Domain},
                 {QStringLiteral("kind"), QString::fromUtf8(Report.Kind)},
                 {QStringLiteral("items"), QJsonArray::fromStringList(Report.Items)},
                 {QStringLiteral("end"),
                  QJsonObject{{QStringLiteral("outcome"), QString::fromUtf8(Report.Outcome)},
                              {QStringLiteral("line"), Report.Line}}}})
             .toJson(QJsonDocument::Compact) +
         "\n";
}

// What --resume is to make of a target of a file of reports: whether it is done for a run of
// the kind and items of the reports of TMadeReport's and ReportLine's defaults, and for a run
// that takes any scan.
struct TResumed {
  const char* Target;
  bool Domain;
  bool Done;
  bool DoneWhateverTheScan;
};

void ExpectResumed(const QByteArray& File, const TReportFormat& Format,
                   std::span<const TResumed> Cases) {
  for (const bool AnyScan : {false, true}) {
    QByteArray Text = File;
    QBuffer Reports(&Text);
    ASSERT_TRUE(Reports.open(QIODevice::ReadOnly));
    TScanOptions Options;
    Options.Format = &Format;
    Options.ResumeAnyScan = AnyScan;
    TSeenTargets Seen;
    ReadReportedTargets(Reports, Options, Seen);
    for (const auto& Case : Cases) {
      const bool Done = AnyScan ? Case.DoneWhateverTheScan : Case.Done;
      EXPECT_EQ(Seen.Meet({QString::fromUtf8(Case.Target), Case.Domain}),
                Done ? TSeenTargets::ReportedBefore : TSeenTargets::New)
          << Case.Target << (Case.Domain ? " (domain)" : "") << (AnyScan ? " any scan" : "");
    }
  }
}

// What --resume passes over: the targets whose last report is final (a verdict, or an answer
// about the target itself) or failed for good, and was made with the run's kind and items, told
// apart by target and by kind of target. A report to scan again (stopped, met no server or a
// server's error, a page without an answer), a report of another scan or of another schema
// version, a cut last line and lines that are no report are scanned again; a later report of a
// target supersedes an earlier one.
TEST(ResumeFile, NamesTheTargetsWhoseLastReportIsFinal) {
  const QByteArray Cut = ReportLine({"557"});
  QByteArray Older = ReportLine({"558"});
  Older.replace(QByteArray("\"schema_version\":") + QByteArray::number(ReportSchemaVersion),
                "\"schema_version\":3");
  const QByteArray File =
      ReportLine({"111"}) + ReportLine(Stopped("222")) +
      ReportLine({"333", "cancelled", QStringLiteral("검사 취소 - 올바르지 않은 TID")}) +
      ReportLine({"334", "cancelled", QStringLiteral("검사 취소 - 접근 차단됨")}) +
      ReportLine({.Target = "335",
                  .Outcome = "cancelled",
                  .Line = QStringLiteral("검사 취소 - 서버에 연결할 수 없음"),
                  .State = "to_retry"}) +
      ReportLine({.Target = "336",
                  .Outcome = "cancelled",
                  .Line = QStringLiteral("검사 취소 - 서버 오류 (503)"),
                  .State = "to_retry"}) +
      ReportLine({.Target = "337",
                  .Outcome = "cancelled",
                  .Line = QStringLiteral("검사 취소 - 서버 오류 (503)"),
                  .State = "failed"}) +
      ReportLine({.Target = "338", .State = "to_retry"}) +
      ReportLine({"haneul", "completed", QStringLiteral("검사 완료"), true}) +
      ReportLine({"444", "completed", QStringLiteral("검사 완료"), false, "상세"}) +
      ReportLine({.Target = "445", .Items = {"다이어리"}}) + ReportLine({"555"}) +
      ReportLine(Stopped("555")) + ReportLine(Stopped("556")) + ReportLine({"556"}) +
      "not a report\n" + "{\"target\":\"666\"}\n" + Older + Cut.left(Cut.size() / 2);
  const TResumed Cases[] = {
      {"111", false, true, true},      {"222", false, false, false}, {"333", false, true, true},
      {"334", false, true, true},      {"335", false, false, false}, {"336", false, false, false},
      {"337", false, true, true},      {"338", false, false, false}, {"haneul", true, true, true},
      {"haneul", false, false, false}, {"444", false, false, true},  {"445", false, false, true},
      {"555", false, false, false},    {"556", false, true, true},   {"557", false, false, false},
      {"558", false, false, false},    {"666", false, false, false},
  };
  ExpectResumed(File, JsonlFormat, Cases);
}

// Every format that --resume reads back gives the same answer as the program wrote its
// reports: the targets whose last whole report is final and of this scan, a report of many
// rows (or findings) counting once it is whole, a cut one not at all.
TEST(ResumeFile, ReadsBackEveryFormatItCanResume) {
  const std::vector<TMadeReport> Reports = {
      {"111"},
      {"222", TScanEnd::Stopped, QStringLiteral("검사 중단")},
      {"333", TScanEnd::Cancelled, QStringLiteral("검사 취소 - 올바르지 않은 TID")},
      {"334", TScanEnd::Cancelled, QStringLiteral("검사 취소 - 접근 차단됨")},
      {"335", TScanEnd::Cancelled, QStringLiteral("검사 취소 - 서버에 연결할 수 없음")},
      {"336", TScanEnd::Cancelled, QStringLiteral("검사 취소 - 서버 오류 (503)")},
      {.Target = "haneul", .Domain = true, .Findings = 2},
      {.Target = "444", .Kind = skDetailed},
      {.Target = "445", .Items = {false, false, true, false, false}},
      {.Target = "446", .Findings = 3, .Heading = QStringLiteral("\"a, b\"\r\nc")},
      {.Target = "=1+1", .Findings = 1},
      {"555"},
      {"555", TScanEnd::Stopped, QStringLiteral("검사 중단")},
      {"556", TScanEnd::Stopped, QStringLiteral("검사 중단")},
      {.Target = "556", .Findings = 2},
  };
  const TResumed Cases[] = {
      {"111", false, true, true},   {"222", false, false, false},    {"333", false, true, true},
      {"334", false, true, true},   {"335", false, false, false},    {"336", false, false, false},
      {"haneul", true, true, true}, {"haneul", false, false, false}, {"444", false, false, true},
      {"445", false, false, true},  {"446", false, true, true},      {"=1+1", false, true, true},
      {"555", false, false, false}, {"556", false, true, true},      {"557", false, false, false},
  };
  int Formats = 0;
  for (const TReportFormat* Format : ReportFormats()) {
    if (Format->ReadBack == nullptr) continue;
    ++Formats;
    SCOPED_TRACE(Format->Name.toString().toStdString());
    // The last report, of three findings, is cut inside its second half.
    const QByteArray Cut = Format->Report(MadeReport({.Target = "557", .Findings = 3}));
    ExpectResumed(FileOf(*Format, Reports) + Cut.left(Cut.size() * 3 / 4), *Format, Cases);
  }
  EXPECT_GE(Formats, 2);
}

// A file of reports is read as far as it is sound: each line that is no usable report (cut,
// not JSON, JSON but no report, a report of another schema version, longer than any report) is
// passed over, counted and named with its file and line number; the usable ones come in their
// order with their places, and each is read again from its place alone. A source with many
// such lines names the first ones and then says how many in all.
TEST(ReportReader, PassesOverWhatIsNoReportNamingItsLine) {
  const QByteArray First = JsonlReport(MadeReport({"111"}));
  const QByteArray Second = JsonlReport(MadeReport({.Target = "haneul", .Domain = true}));
  QByteArray Older = JsonlReport(MadeReport({"333"}));
  Older.replace(QByteArray("\"schema_version\":") + QByteArray::number(ReportSchemaVersion),
                "\"schema_version\":3");
  QByteArray Text =
      First + "not json\n" + "{\"a\":1}\n" + Older + "\n" + First.left(First.size() / 2) + "\n" +
      Second + QByteArray(TReportReader::MostLineBytes + 1, 'x') + "\n" + First + Second.left(20);
  QByteArray Noisy = QByteArray("[]\n").repeated(TReportReader::MostNamedPerSource + 5);
  const QByteArray Before = Text;
  QBuffer Reports(&Text);
  QBuffer Lines(&Noisy);
  ASSERT_TRUE(Reports.open(QIODevice::ReadOnly) && Lines.open(QIODevice::ReadOnly));
  QStringList Notices;
  TReportReader Reader([&Notices](const QString& Line) { Notices << Line; });
  Reader.AddDevice(Reports, QStringLiteral("reports.jsonl"));
  Reader.AddDevice(Lines, QStringLiteral("lines.jsonl"));
  std::vector<TReadReport> Read;
  Reader.Read([&Read](const TReadReport& Report) { Read.push_back(Report); });

  ASSERT_EQ(Read.size(), 3u);
  const struct {
    const char* Target;
    bool Domain;
    qint64 Line;
    qint64 Offset;
  } Expected[] = {{"111", false, 1, 0},
                  {"haneul", true, 7, Text.indexOf(Second)},
                  {"111", false, 9, Text.lastIndexOf(First)}};
  for (size_t I = 0; I < Read.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Read[I].Target.Text, QLatin1StringView(Expected[I].Target));
    EXPECT_EQ(Read[I].Target.ByDomain, Expected[I].Domain);
    EXPECT_EQ(Read[I].Source, 0);
    EXPECT_EQ(Read[I].Line, Expected[I].Line);
    EXPECT_EQ(Read[I].Offset, Expected[I].Offset);
    EXPECT_EQ(Read[I].Bytes + "\n", I == 1 ? Second : First);
    const std::optional<TReadReport> Again =
        Reader.ReportAt(0, Read[I].Offset, Read[I].Bytes.size());
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->Report, Read[I].Report);
  }
  const QString Version = QString::number(ReportSchemaVersion);
  QStringList Named = {
      "reports.jsonl:2: not JSON, passed over",
      "reports.jsonl:3: no report of a target, passed over",
      "reports.jsonl:4: a report of another schema_version than " + Version + ", passed over",
      "reports.jsonl:6: cut short, passed over",
      "reports.jsonl:8: longer than any report (16 MiB), passed over",
      "reports.jsonl:10: cut short, passed over",
  };
  for (int Line = 1; Line <= TReportReader::MostNamedPerSource; ++Line)
    Named << QStringLiteral("lines.jsonl:%1: not JSON, passed over").arg(Line);
  Named << QStringLiteral("lines.jsonl: %1 lines passed over in all (%1 not JSON)")
               .arg(TReportReader::MostNamedPerSource + 5);
  EXPECT_EQ(Notices, Named);
  EXPECT_EQ(Reader.Usable(), 3);
  EXPECT_EQ(Reader.PassedOver(), 6 + TReportReader::MostNamedPerSource + 5);
  EXPECT_EQ(Reader.PassedOver(poCut), 2);
  EXPECT_EQ(Reader.Status(), 0);
  EXPECT_EQ(Text, Before);
  // A line that is no longer at its place is named, not taken for a report.
  Notices.clear();
  EXPECT_FALSE(Reader.ReportAt(0, Read[1].Offset + 1, Read[1].Bytes.size()));
  EXPECT_EQ(Notices.size(), 1);
}

// Nothing usable left is a data error (65), said with what was passed over; a file that cannot
// be read is named.
TEST(ReportReader, NothingUsableIsADataError) {
  QByteArray Text = "{\"target\":\"1\"}\nnot json\n";
  QBuffer Reports(&Text);
  ASSERT_TRUE(Reports.open(QIODevice::ReadOnly));
  QStringList Notices;
  TReportReader Reader([&Notices](const QString& Line) { Notices << Line; });
  Reader.AddDevice(Reports, QStringLiteral("a.jsonl"));
  EXPECT_FALSE(Reader.AddFile(QStringLiteral("/nonexistent/b.jsonl")));
  Reader.Read([](const TReadReport&) { ADD_FAILURE() << "no report here"; });
  EXPECT_EQ(Reader.Status(), 65);
  EXPECT_EQ(Reader.NothingUsableLine(),
            QStringLiteral("no usable report in a.jsonl: 2 lines passed over (1 not JSON, 1 no "
                           "report of a target)"));
  ASSERT_EQ(Notices.size(), 3);
  EXPECT_TRUE(Notices[0].startsWith(QStringLiteral("cannot read /nonexistent/b.jsonl: ")));
}

// Each member's last report, by its place, and how many reports it has, over several files; the
// members come in the order of their keys, a TID and a domain of one text apart.
TEST(MemberIndex, KeepsEachMembersLastReport) {
  QByteArray Shard0 = JsonlReport(MadeReport({"222"})) + JsonlReport(MadeReport({"111"})) +
                      JsonlReport(MadeReport({.Target = "222", .Findings = 1}));
  QByteArray Shard1 = JsonlReport(MadeReport({.Target = "111", .Domain = true})) +
                      JsonlReport(MadeReport({"111", TScanEnd::Stopped, ScanTexts::Stopped}));
  QBuffer First(&Shard0);
  QBuffer Second(&Shard1);
  ASSERT_TRUE(First.open(QIODevice::ReadOnly) && Second.open(QIODevice::ReadOnly));
  TReportReader Reader;
  Reader.AddDevice(First, QStringLiteral("0"));
  Reader.AddDevice(Second, QStringLiteral("1"));
  QStringList Seen;
  const TMemberIndex Index =
      ForEachLastReport(Reader, [&Seen](const TReadReport& Last, int Reports) {
        Seen << QStringLiteral("%1%2 %3 %4 of %5")
                    .arg(Last.Target.ByDomain ? QStringLiteral("d:") : QStringLiteral("t:"),
                         Last.Target.Text)
                    .arg(Last.Source)
                    .arg(Last.Report.value(u"end").toObject().value(u"outcome").toString())
                    .arg(Reports);
      });
  EXPECT_EQ(Seen, (QStringList{"d:111 1 completed of 1", "t:111 1 stopped of 2",
                               "t:222 0 completed of 2"}));
  EXPECT_EQ(Index.Size(), 3);
  EXPECT_EQ(Index.Find("t:222")->Offset,
            Shard0.size() - JsonlReport(MadeReport({.Target = "222", .Findings = 1})).size());
  EXPECT_EQ(Index.Find("t:333"), nullptr);
}

// A list's targets each once: a second listing says so once, a third is silent; a domain and
// a TID of one text are two members; a line too long for the box is never kept.
TEST(SeenTargets, MeetsEachTargetOnce) {
  TSeenTargets Seen;
  const TTarget Tid = {QStringLiteral("27182818"), false};
  const TTarget Domain = {QStringLiteral("27182818"), true};
  const TTarget Long = {QString(TargetBoxLength + 1, u'1'), false};
  EXPECT_EQ(Seen.Meet(Tid), TSeenTargets::New);
  EXPECT_EQ(Seen.Meet(Domain), TSeenTargets::New);
  EXPECT_EQ(Seen.Meet(Tid), TSeenTargets::Again);
  EXPECT_EQ(Seen.Meet(Tid), TSeenTargets::AgainAndAgain);
  EXPECT_EQ(Seen.Meet(Domain), TSeenTargets::Again);
  EXPECT_EQ(Seen.Meet(Long), TSeenTargets::New);
  EXPECT_EQ(Seen.Meet(Long), TSeenTargets::New);
}

// A report names the program's version, the hosts and transfers it ran with and every tracker
// list the program is built with (each list of the folder, as the lists' manifest names them),
// in the order of the files' names, each with a title, version and date and the digest of its
// file in the source tree.
TEST(Provenance, OfAReportNamesTheBuiltInLists) {
  TScanOptions Options;
  Options.Hosts = {QStringLiteral("127.0.0.1:1"), QStringLiteral("127.0.0.1:2")};
  Options.Transfers = 3;
  const QJsonObject Made = Provenance(Options);
  EXPECT_EQ(Made.value(QStringLiteral("version")).toString(), QStringLiteral(SENTAVI_VERSION));
  EXPECT_EQ(Made.value(QStringLiteral("transfers")).toInt(), 3);
  EXPECT_EQ(Made.value(QStringLiteral("hosts")).toObject(),
            (QJsonObject{{QStringLiteral("main_site"), QStringLiteral("127.0.0.1:1")},
                         {QStringLiteral("minihome"), QStringLiteral("127.0.0.1:2")}}));
  const QDir Sources(QStringLiteral(SENTAVI_TRACKER_LISTS));
  const QStringList Files = Sources.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
  QFile Manifest(Sources.filePath(QStringLiteral("lists.json")));
  ASSERT_TRUE(Manifest.open(QIODevice::ReadOnly));
  QStringList Named;
  for (const QJsonValue Row :
       QJsonDocument::fromJson(Manifest.readAll()).object().value(u"lists").toArray())
    Named.append(Row.toObject().value(u"file").toString());
  Named.sort();
  EXPECT_EQ(Named, Files) << "a list of the folder that the manifest does not name, or one "
                             "it names that is not there";
  const QJsonArray Lists = Made.value(QStringLiteral("tracker_lists")).toArray();
  ASSERT_EQ(Lists.size(), Files.size());
  ASSERT_FALSE(Files.isEmpty());
  for (qsizetype I = 0; I < Files.size(); ++I) {
    const QJsonObject List = Lists[I].toObject();
    EXPECT_EQ(List.value(QStringLiteral("file")).toString(), Files[I]);
    for (const char* Key : {"title", "version", "last_modified"})
      EXPECT_FALSE(List.value(QLatin1StringView(Key)).toString().isEmpty())
          << Files[I].toStdString() << " " << Key;
    QFile Source(Sources.filePath(Files[I]));
    ASSERT_TRUE(Source.open(QIODevice::ReadOnly));
    EXPECT_EQ(List.value(QStringLiteral("sha256")).toString(),
              QCryptographicHash::hash(Source.readAll(), QCryptographicHash::Sha256).toHex());
  }
}

// What a comparison writes in a format: its head, each member's part and its end, one after
// another as the program writes them.
QByteArray Compared(TReportReader& Old, TReportReader& New, const TComparisonForm& Form,
                    std::vector<TMemberChange>* Changes = nullptr) {
  QByteArray Text;
  const TComparisonCounts Counts = CompareSurveys(
      Old, New,
      [&](const TSurveySetups& Setups) {
        Text += Form.Head(Setups);
        return true;
      },
      [&](const TMemberChange& Change) {
        Text += Form.Member(Change);
        if (Changes != nullptr) Changes->push_back(Change);
      });
  return Text + Form.End(Counts);
}

// Two sets of reports compared member by member: the last report of each member counts; a
// verdict that changed, findings added or removed (by section, rule and the URL's path and
// query, whatever host served the page), and members in one set only are told, members the same
// in both are not changed, and a completed scan's time (in its end line) is no change. A member
// scanned incompletely in either set is not comparable, never unchanged or changed; a scan made
// another way (here another kind) is said at the top and in the member's JSON.
TEST(ReportComparison, TellsWhatChangedPerMember) {
  auto Report = [](const char* Target, const char* Outcome, const char* Line, int Level,
                   const char* Verdict, const QList<QStringList>& Findings,
                   const char* Kind = "표준") {
    QJsonArray Found;
    for (const QStringList& F : Findings) {
      Found.append(
          QJsonObject{{QStringLiteral("section"), F[0]},
                      {QStringLiteral("rule"), F[1]},
                      {QStringLiteral("url"), F[2]},
                      {QStringLiteral("time"), QStringLiteral("2026-12-26T09:00:00+09:00")}});
    }
    const bool Completed = QByteArray(Outcome) == "completed";
    return QJsonDocument(
               QJsonObject{{QStringLiteral("schema_version"), ReportSchemaVersion},
                           {QStringLiteral("target"), QString::fromUtf8(Target)},
                           {QStringLiteral("domain"), false},
                           {QStringLiteral("kind"), QString::fromUtf8(Kind)},
                           {QStringLiteral("state"), Completed ? "final" : "to_retry"},
                           {QStringLiteral("end"),
                            QJsonObject{{QStringLiteral("outcome"), QString::fromUtf8(Outcome)},
                                        {QStringLiteral("line"), QString::fromUtf8(Line)}}},
                           {QStringLiteral("verdict"),
                            QJsonObject{{QStringLiteral("level"), Level},
                                        {QStringLiteral("text"),
                                         Verdict ? QJsonValue(QString::fromUtf8(Verdict))
                                                 : QJsonValue(QJsonValue::Null)}}},
                           {QStringLiteral("findings"), Found}})
               .toJson(QJsonDocument::Compact) +
           "\n";
  };
  const QStringList Gtag = {"다이어리", "googletagmanager.com", "http://h/d?1"};
  const QStringList Pixel = {"게시판", "1x1", "http://h/b?2"};
  const QStringList Counter = {"소개", "counter", "http://h/i?3"};
  const QStringList PixelElsewhere = {"게시판", "1x1", "http://127.0.0.1:19192/b?2"};
  QByteArray Old =
      Report("111", "completed", "검사 완료 - 소요시간: 1.000초", 3, "경고", {Gtag, Pixel}) +
      Report("222", "completed", "검사 완료 - 소요시간: 1.000초", 0, "없음", {Pixel}) +
      Report("333", "stopped", "검사 중단", 0, nullptr, {}) +
      Report("333", "completed", "검사 완료 - 소요시간: 1.000초", 0, "없음", {}) +
      Report("444", "completed", "검사 완료 - 소요시간: 1.000초", 0, "없음", {}) +
      Report("666", "completed", "검사 완료 - 소요시간: 1.000초", 0, "없음", {}) +
      "cut {\"target\n";
  QByteArray New =
      Report("111", "completed", "검사 완료 - 소요시간: 2.000초", 3, "경고", {Pixel, Counter}) +
      Report("222", "completed", "검사 완료 - 소요시간: 9.000초", 0, "없음", {PixelElsewhere}) +
      Report("333", "cancelled", "검사 취소 - 서버에 연결할 수 없음", 0, nullptr, {}) +
      Report("555", "completed", "검사 완료 - 소요시간: 1.000초", 1, "주의", {}) +
      Report("666", "completed", "검사 완료 - 소요시간: 1.000초", 0, "없음", {}, "상세");
  QBuffer OldFile(&Old);
  QBuffer NewFile(&New);
  ASSERT_TRUE(OldFile.open(QIODevice::ReadOnly) && NewFile.open(QIODevice::ReadOnly));
  QStringList Notices;
  const auto Note = [&Notices](const QString& Line) { Notices << Line; };
  TReportReader OldReader(Note);
  TReportReader NewReader(Note);
  OldReader.AddDevice(OldFile, QStringLiteral("old"));
  NewReader.AddDevice(NewFile, QStringLiteral("new"));
  std::vector<TMemberChange> Changes;
  const QString Text = QString::fromUtf8(Compared(OldReader, NewReader, ComparisonText, &Changes));
  EXPECT_EQ(Notices, QStringList{QStringLiteral("old:7: not JSON, passed over")});
  ASSERT_EQ(Changes.size(), 6u);
  const TMemberChange::TKind Kinds[] = {TMemberChange::Changed,       TMemberChange::Unchanged,
                                        TMemberChange::NotComparable, TMemberChange::OnlyOld,
                                        TMemberChange::OnlyNew,       TMemberChange::Unchanged};
  for (size_t I = 0; I < Changes.size(); ++I) EXPECT_EQ(Changes[I].Kind, Kinds[I]) << I;
  auto Key = [](const QStringList& F) {
    return std::pair(TFindingKey(F[0], F[1], PathAndQuery(F[2])), F[2]);
  };
  EXPECT_EQ(Changes[0].Added, (std::vector{Key(Counter)}));
  EXPECT_EQ(Changes[0].Removed, (std::vector{Key(Gtag)}));
  EXPECT_TRUE(Changes[2].Added.empty() && Changes[2].Removed.empty());
  EXPECT_TRUE(Changes[0].Differences.empty());
  ASSERT_EQ(Changes[5].Differences.size(), 1u);
  EXPECT_EQ(Changes[5].Differences[0].What, QStringLiteral("kind"));

  EXPECT_TRUE(Text.startsWith(QStringLiteral(
      "The surveys' scans were not made alike (each value with its members), so findings may "
      "differ for that alone:\n"
      "  kind: then 표준 (5); now 상세 (1), 표준 (4)\n")))
      << Text.toStdString();
  EXPECT_TRUE(
      Text.contains(QStringLiteral("TID 111: then 3 경고, now 3 경고\n"
                                   "  + 소개  counter  http://h/i?3\n"
                                   "  - 다이어리  googletagmanager.com  http://h/d?1\n")))
      << Text.toStdString();
  EXPECT_TRUE(Text.contains(
      QStringLiteral("TID 333: not comparable, scanned incompletely (then complete; now 검사 "
                     "취소 - 서버에 연결할 수 없음)\n")))
      << Text.toStdString();
  EXPECT_TRUE(Text.contains(QStringLiteral("TID 444: only in the old reports (then 0 없음)\n")));
  EXPECT_TRUE(Text.contains(QStringLiteral("TID 555: only in the new reports (now 1 주의)\n")));
  EXPECT_FALSE(Text.contains(QStringLiteral("TID 222")));
  EXPECT_FALSE(Text.contains(QStringLiteral("TID 666")));
  EXPECT_TRUE(Text.endsWith(
      QStringLiteral("1 changed, 1 only in the old reports, 1 only in the new, 1 not comparable, "
                     "2 unchanged\n")));

  const QJsonObject Only = ComparisonJson(Changes[3]);
  EXPECT_EQ(Only.value(QStringLiteral("change")).toString(), QStringLiteral("only_old"));
  EXPECT_TRUE(Only.value(QStringLiteral("now")).isNull());
  EXPECT_EQ(Only.value(QStringLiteral("then")).toObject().value(QStringLiteral("text")).toString(),
            QStringLiteral("없음"));
  const QJsonObject Kind = ComparisonJson(Changes[5]);
  EXPECT_EQ(Kind.value(QStringLiteral("differences")).toArray(),
            (QJsonArray{QJsonObject{{QStringLiteral("what"), QStringLiteral("kind")},
                                    {QStringLiteral("then"), QStringLiteral("표준")},
                                    {QStringLiteral("now"), QStringLiteral("상세")}}}));
  const QJsonObject Unread = ComparisonJson(Changes[2]).value(QStringLiteral("unread")).toObject();
  EXPECT_TRUE(Unread.value(QStringLiteral("then")).isNull());
  EXPECT_EQ(Unread.value(QStringLiteral("now")).toObject().value(u"line").toString(),
            QStringLiteral("검사 취소 - 서버에 연결할 수 없음"));
}

// A field of a CSV record is quoted where RFC 4180 needs it, and one that a spreadsheet would
// take for a formula starts with '; read back, every field is the text it was.
TEST(CsvRecords, KeepEachFieldTextAndWhole) {
  const struct {
    QString Text;
    QByteArray Field;
  } Cases[] = {
      {QStringLiteral("31415926"), "31415926"},
      {QString(), ""},
      {QStringLiteral("이하늘"), "이하늘"},
      {QStringLiteral("x=1"), "x=1"},
      {QStringLiteral("a,b"), "\"a,b\""},
      {QStringLiteral("say \"hi\""), "\"say \"\"hi\"\"\""},
      {QStringLiteral("a\r\nb"), "\"a\r\nb\""},
      {QStringLiteral("a\nb\rc"), "\"a\nb\rc\""},
      {QStringLiteral("=1+1"), "'=1+1"},
      {QStringLiteral("+1"), "'+1"},
      {QStringLiteral("-1"), "'-1"},
      {QStringLiteral("@SUM(A1)"), "'@SUM(A1)"},
      {QStringLiteral("\tx"), "'\tx"},
      {QStringLiteral("\rx"), "\"'\rx\""},
      {QStringLiteral("'x"), "''x"},
      {QStringLiteral("=HYPERLINK(\"a\",\"b\")"), "\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\""},
  };
  QList<QByteArray> Fields;
  for (const auto& Case : Cases) {
    EXPECT_EQ(CsvField(Case.Text), Case.Field) << Case.Text.toStdString();
    Fields << CsvField(Case.Text);
  }
  QByteArray Text = CsvRecord(Fields) + CsvRecord(Fields);
  EXPECT_TRUE(Text.endsWith(",\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\"\r\n"));
  QBuffer File(&Text);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  TCsvRecords Records(File);
  for (int Copy = 0; Copy < 2; ++Copy) {
    TCsvRecord Record;
    ASSERT_TRUE(Records.Next(Record));
    EXPECT_TRUE(Record.Whole);
    EXPECT_EQ(Record.Start, Copy * Text.size() / 2);
    EXPECT_EQ(Record.End, (Copy + 1) * Text.size() / 2);
    ASSERT_EQ(Record.Fields.size(), qsizetype(std::size(Cases)));
    for (size_t I = 0; I < std::size(Cases); ++I)
      EXPECT_EQ(UnguardedField(Record.Fields[I]), Cases[I].Text) << I;
  }
  TCsvRecord Record;
  EXPECT_FALSE(Records.Next(Record));
}

// Whatever a file holds, a record costs bounded memory: a field past MostFieldBytes is cut, a
// record past MostFields fields keeps those; a quote inside a field is text, so a stray one
// cannot join the rest of the file into one field; a record cut inside its quotes is not whole.
TEST(CsvRecords, ReadAnyFileInBoundedMemory) {
  QByteArray Text = '"' + QByteArray(3000000, 'x') + "\",b\r\n" + QByteArray(1000, ',') + "\n" +
                    "a\"b,c\r\nd\r\n" + "\"cut\r\nhere";
  QBuffer File(&Text);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  TCsvRecords Records(File);
  TCsvRecord Record;
  ASSERT_TRUE(Records.Next(Record));
  EXPECT_EQ(Record.Fields, (QList<QByteArray>{QByteArray(TCsvRecords::MostFieldBytes, 'x'), "b"}));
  ASSERT_TRUE(Records.Next(Record));
  EXPECT_EQ(Record.Fields.size(), TCsvRecords::MostFields);
  ASSERT_TRUE(Records.Next(Record));
  EXPECT_EQ(Record.Fields, (QList<QByteArray>{"a\"b", "c"}));
  ASSERT_TRUE(Records.Next(Record));
  EXPECT_EQ(Record.Fields, QList<QByteArray>{"d"});
  ASSERT_TRUE(Records.Next(Record));
  EXPECT_FALSE(Record.Whole);
  EXPECT_EQ(Record.Start, Text.indexOf("\"cut"));
  EXPECT_EQ(Record.End, Text.size());
  EXPECT_FALSE(Records.Next(Record));
  EXPECT_FALSE(Records.Failed());
}

// A finding's list column names the list or table whose rule found it, and nothing for what the
// classifier judged by itself.
TEST(CsvRecords, NameTheListThatFoundAFinding) {
  const std::pair<QString, const char*> Cases[] = {
      {ScanTexts::TrackerListRule(QStringLiteral("EasyPrivacy"), u"||x.example^$third-party"),
       "EasyPrivacy"},
      {ScanTexts::TrackerListRule(QStringLiteral("EasyList"), u"/pixel.gif?의 규칙: x"),
       "EasyList"},
      {ScanTexts::TrackerListRule(QString(), u"||x.example^"), "tracker list"},
      {ScanTexts::KnownAddressRule(u"STATCOUNTER.COM"), "built-in signatures"},
      {ScanTexts::LoggerSignatureRule(u"Grabify", u"grabify.link"), "built-in loggers"},
      {ScanTexts::AnalyticsLoaderRule(QLatin1StringView("Umami"),
                                      QLatin1StringView("data-website-id")),
       "built-in analytics loaders"},
      {ScanTexts::ShortenedPictureRule(QLatin1StringView("bit.ly")), ""},
      {ScanTexts::TinyFlashRule(1, 1), ""},
      {ScanTexts::ScriptSetsSourceRule, ""},
      {ScanTexts::HomeFlashRule, ""},
  };
  for (const auto& [Rule, List] : Cases) {
    TScanFinding Finding;
    Finding.Rule = Rule;
    EXPECT_EQ(FindingList(Finding), QString::fromUtf8(List)) << Rule.toStdString();
  }
}

// Before a report is appended, a last line that is no whole report is dropped from a file of
// JSON lines and kept in FILE.cut (each cut on a line of its own there), as is every row of a
// CSV report that is not whole; a file of text reports gets a line break instead. Whole files
// are left as they are, and an empty one gets its format's head before the next report.
TEST(ReportFile, DropsACutLastLineBeforeAppending) {
  const QByteArray Head = CsvFormat.Head.toByteArray();
  const QByteArray Csv = FileOf(CsvFormat, {{"111"}, {.Target = "222", .Findings = 2}});
  const QByteArray Cut = CsvFormat.Report(MadeReport({.Target = "333", .Findings = 2}));
  const qsizetype SecondRow = Cut.indexOf("\r\n") + 2;
  const QByteArray Quoted = CsvFormat.Report(
      MadeReport({.Target = "334", .Findings = 2, .Heading = QStringLiteral("a\r\nc")}));
  const qsizetype QuotedBreak = Quoted.indexOf("\r\nc") + 2;
  const TMadeReport Next = {.Target = "444"};
  const struct {
    QByteArray Before;
    const TReportFormat* Format;
    QByteArray After;
    QByteArray Cut;
  } Cases[] = {
      {"", &JsonlFormat, "", ""},
      {"{}\n", &JsonlFormat, "{}\n", ""},
      {"{}\n{\"tar", &JsonlFormat, "{}\n", "{\"tar\n"},
      {"{\"tar", &JsonlFormat, "", "{\"tar\n"},
      {"{}\n" + QByteArray(100000, 'x'), &JsonlFormat, "{}\n", QByteArray(100000, 'x') + "\n"},
      {"== 대상\r\nhalf", &TextFormat, "== 대상\r\nhalf\n", ""},
      // A CSV report is taken out with all its rows: cut inside a row, at a row's end, inside
      // a quoted line break; a header cut; what is no row of a report is left as it is.
      {Csv, &CsvFormat, Csv, ""},
      {Csv + Cut.left(SecondRow + 9), &CsvFormat, Csv, Cut.left(SecondRow + 9) + "\n"},
      {Csv + Cut.left(SecondRow), &CsvFormat, Csv, Cut.left(SecondRow) + "\n"},
      {Csv + Quoted.left(QuotedBreak), &CsvFormat, Csv, Quoted.left(QuotedBreak) + "\n"},
      {Head.left(10), &CsvFormat, "", Head.left(10) + "\n"},
      {Csv + "x,\"y\"\r\n", &CsvFormat, Csv + "x,\"y\"\r\n", ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Before.left(40).toStdString());
    QTemporaryDir Folder;
    const QString Name = Folder.filePath(QStringLiteral("reports.jsonl"));
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Case.Before);
    File.close();
    const QByteArray Appended = Case.Format->Report(MadeReport(Next));
    {
      TReportOutput Output(Name, *Case.Format);
      ASSERT_TRUE(Output.Ok()) << Output.Error().toStdString();
      EXPECT_EQ(Output.CutBytes(), Case.Cut.isEmpty() ? 0 : Case.Cut.size() - 1);
      QFile Repaired(Name);
      ASSERT_TRUE(Repaired.open(QIODevice::ReadOnly));
      EXPECT_EQ(Repaired.readAll(), Case.After);
      ASSERT_EQ(Output.Write(Appended), TReportOutput::Written);
    }
    // The next report follows, after the format's head if nothing was left.
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        File.readAll(),
        Case.After + (Case.After.isEmpty() ? Case.Format->Head.toByteArray() : "") + Appended);
    QFile Cut(Name + QStringLiteral(".cut"));
    EXPECT_EQ(Cut.open(QIODevice::ReadOnly) ? Cut.readAll() : QByteArray(), Case.Cut);
  }
}

// One writer per file: while one output holds a file, a second one on it is refused as busy,
// even in the same process; once the first is gone, the file is free again.
TEST(ReportFile, TakesOneWriterAtATime) {
  QTemporaryDir Folder;
  const QString Name = Folder.filePath(QStringLiteral("reports.jsonl"));
  auto First = std::make_unique<TReportOutput>(Name, JsonlFormat);
  ASSERT_TRUE(First->Ok());
  const TReportOutput Second(Name, JsonlFormat);
  EXPECT_FALSE(Second.Ok());
  EXPECT_TRUE(Second.Busy());
  First.reset();
  const TReportOutput Third(Name, JsonlFormat);
  EXPECT_TRUE(Third.Ok());
  EXPECT_FALSE(Third.Busy());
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
  Options.Format = &JsonlFormat;
  TReportOutput Output(File, JsonlFormat);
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
        Options.Format = &JsonlFormat;
        TReportOutput Output(File, JsonlFormat);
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
