// The window's results kept: its report saved as sentavi-scan writes it, on the user's asking
// only, a save that fails said in the window with nothing lost, and the result pane copied with
// each finding's reason and the address of its post.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "SampleSite.h"
#include "support/ScanWindow.h"
#include "support/ToolTips.h"

namespace {

// The member with a Flash picture on its home screen and two hidden things on its guest board.
const QString Junho = QStringLiteral("16180339");

QByteArray ReadWhole(const QString& Name) {
  QFile File(Name);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(unreadable)");
}

// The window on the sample site, every check item ticked.
class KeepingResultsTest : public testing::Test, public TScanWindow {
 protected:
  void SetUp() override {
    Service.SetHandler([this](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      return Site.Answer(Request.Target);
    });
    Form.AskSaveName = [this](const QString& Suggested) {
      Asked << Suggested;
      return SaveAs;
    };
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    ASSERT_TRUE(Folder.isValid());
  }

  // The result pane's menu entries as its menu shows them, opened from the keyboard: each
  // entry's name and whether it can be chosen.
  QList<std::pair<QString, bool>> ResultEntries() {
    QList<std::pair<QString, bool>> Entries;
    QTimer::singleShot(0, &Form, [&Entries] {
      auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (Menu == nullptr) return;
      for (const char* Name : {"CopyWithReasons", "SaveResults"}) {
        if (const auto* Entry = Menu->findChild<QAction*>(QLatin1StringView(Name)))
          Entries << std::pair{Entry->text(), Entry->isEnabled()};
      }
      Menu->close();
    });
    Form.Memo_Result->setFocus();
    QTest::keyClick(Form.Memo_Result, Qt::Key_F10, Qt::ShiftModifier);
    return Entries;
  }

  const TSampleSite Site;
  QTemporaryDir Folder;
  QString SaveAs;     // what the user answers when asked where to save
  QStringList Asked;  // what the window suggested each time it asked
};

// The entries are there from the first, and can be chosen once a scan has ended, also one that
// was cancelled; while a scan runs they cannot.
TEST_F(KeepingResultsTest, EntriesOnceAScanHasEnded) {
  const QList<std::pair<QString, bool>> Disabled = {{"이유와 함께 복사", false},
                                                    {"결과 저장…", false}};
  const QList<std::pair<QString, bool>> Enabled = {{"이유와 함께 복사", true},
                                                   {"결과 저장…", true}};
  EXPECT_EQ(ResultEntries(), Disabled);
  QList<std::pair<QString, bool>> During;
  AtFirstProcessingPoint([&] { During = ResultEntries(); });
  Start(QStringLiteral("99999999"));
  EXPECT_EQ(During, Disabled);
  EXPECT_EQ(ResultEntries(), Enabled);
  // A start with nothing ticked clears the panes, and the results they showed are gone.
  Tick({});
  Start(Junho);
  EXPECT_EQ(ResultEntries(), Disabled);
}

// The copy is the result pane's lines, each finding followed by its reason (the line's tool tip)
// and the address of the post it was found in.
TEST_F(KeepingResultsTest, CopyGivesEachFindingsReasonAndAddress) {
  Start(Junho);
  const QString Host = Service.Address();
  const QStringList Pane = ResultLines();
  ASSERT_EQ(Pane.size(), 8) << Result().toStdString();
  Form.CopyWithReasons();
  const QString Copied = QApplication::clipboard()->text();
  ASSERT_TRUE(Copied.endsWith(u'\n'));
  const QStringList Lines = Copied.chopped(1).split(u'\n');
  // Each finding's line, and the post the finding names.
  const struct {
    int PaneLine;
    QString Address;
  } Findings[] = {
      {0, "http://" + Host + "/pims/main/pims_main4.asp?urlstr=&tid=16180339"},
      {1,
       "http://" + Host + "/pims/board/general/board_view.asp?tid=16180339&board_no=0&item_seq=6"},
      {2,
       "http://" + Host + "/pims/board/general/board_view.asp?tid=16180339&board_no=0&item_seq=3"},
  };
  QStringList Expected;
  for (int I = 0; I < Pane.size(); ++I) {
    Expected << Pane[I];
    for (const auto& Finding : Findings) {
      if (Finding.PaneLine != I) continue;
      const QStringList Reason = ToolTipOfLine(*Form.Memo_Result, I).split(u'\n');
      for (qsizetype R = 0; R < Reason.size(); ++R)
        Expected << (R == 0 ? QStringLiteral("  이유: ") : QStringLiteral("        ")) + Reason[R];
      Expected << QStringLiteral("  주소: ") + Finding.Address;
    }
  }
  EXPECT_EQ(Lines, Expected);
}

// The faults the scanner's JSON Schema finds in the reports of the file Name; empty for none.
QString SchemaFaults(const QString& Name) {
  QProcess Validator;
  Validator.setProcessChannelMode(QProcess::MergedChannels);
  Validator.start(QStringLiteral(SENTAVI_PYTHON), {QStringLiteral(SENTAVI_VALIDATE_REPORTS),
                                                   QStringLiteral(SENTAVI_REPORT_SCHEMA), Name});
  if (!Validator.waitForFinished(60000)) return QStringLiteral("(the validator hung)");
  const QString Said = QString::fromUtf8(Validator.readAll());
  if (Validator.exitStatus() == QProcess::NormalExit && Validator.exitCode() == 0) return {};
  return Said.isEmpty() ? QStringLiteral("(the validator failed)") : Said;
}

// A report without what tells two runs of one scan apart: when it ran and how long it took, and
// the program that made it.
QJsonObject WithoutTheClock(QJsonObject Report) {
  static const QRegularExpression Elapsed(QStringLiteral("소요시간: [0-9.]+초"));
  Report.remove(QStringLiteral("start"));
  Report.remove(QStringLiteral("elapsed_ms"));
  QJsonObject End = Report.value(QStringLiteral("end")).toObject();
  End.insert(QStringLiteral("line"),
             End.value(QStringLiteral("line")).toString().replace(Elapsed, QStringLiteral("#")));
  Report.insert(QStringLiteral("end"), End);
  for (const char* Key : {"findings", "unreadable_pages"}) {
    QJsonArray Untimed;
    for (const QJsonValue& Entry : Report.value(QLatin1StringView(Key)).toArray()) {
      QJsonObject Object = Entry.toObject();
      Object.remove(QStringLiteral("time"));
      Untimed.append(Object);
    }
    Report.insert(QLatin1StringView(Key), Untimed);
  }
  QJsonObject Provenance = Report.value(QStringLiteral("provenance")).toObject();
  Provenance.remove(QStringLiteral("program"));
  Report.insert(QStringLiteral("provenance"), Provenance);
  return Report;
}

// The window saves the very report sentavi-scan writes of the same scan, in the same form (one
// JSON line), valid by the scanner's schema; only the clock's readings and the program's name
// differ. Scanned one page at a time and six at once alike.
TEST_F(KeepingResultsTest, SavedReportIsTheScannersReport) {
  for (const int Transfers : {1, 6}) {
    SCOPED_TRACE(Transfers);
    Form.MaxTransfers = Transfers;
    Start(Junho);
    SaveAs = Folder.filePath(QStringLiteral("window-%1.jsonl").arg(Transfers));
    Form.SaveResults();
    EXPECT_EQ(SchemaFaults(SaveAs), QString());
    const QByteArray Saved = ReadWhole(SaveAs);
    const QJsonObject Window = QJsonDocument::fromJson(Saved).object();
    ASSERT_EQ(Window.value(QStringLiteral("findings")).toArray().size(), 3) << Saved.toStdString();
    EXPECT_EQ(
        Window.value(QStringLiteral("provenance")).toObject().value(QStringLiteral("program")),
        QStringLiteral("sentavi"));

    QProcess Scanner;
    Scanner.start(QStringLiteral(SENTAVI_SCAN_PROGRAM),
                  {QStringLiteral("--main-site"), Service.Address(), QStringLiteral("--minihome"),
                   Service.Address(), QStringLiteral("--transfers"), QString::number(Transfers),
                   QStringLiteral("--format"), QStringLiteral("jsonl"), Junho});
    ASSERT_TRUE(Scanner.waitForFinished(60000));
    const QByteArray Scanned = Scanner.readAllStandardOutput();
    EXPECT_EQ(Saved.count('\n'), 1);
    EXPECT_EQ(Scanned.count('\n'), 1);
    EXPECT_EQ(WithoutTheClock(Window), WithoutTheClock(QJsonDocument::fromJson(Scanned).object()));
  }
}

// Nothing is written but where the user says, once asked: the suggestion names the member as
// the scan verified it and the day of the scan, in the user's documents and then where the last
// report went; a cancelled question writes nothing; a save says where it went.
TEST_F(KeepingResultsTest, SavesWhereTheUserSaysAndSaysWhere) {
  Form.SaveResults();
  EXPECT_EQ(Asked, QStringList());  // no scan, no report

  Start(Junho);
  const QStringList Before = ProgressLines();
  Form.SaveResults();
  const QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(Asked, QStringList{QDir(Documents).filePath("sentavi-16180339-2009-01-28.jsonl")});
  EXPECT_EQ(ProgressLines(), Before);
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

  SaveAs = Folder.filePath(QStringLiteral("saved.jsonl"));
  Form.SaveResults();
  const QByteArray Saved = ReadWhole(SaveAs);
  EXPECT_EQ(Saved.count('\n'), 1);
  EXPECT_TRUE(Saved.endsWith('\n'));
  EXPECT_EQ(QJsonDocument::fromJson(Saved).object().value(QStringLiteral("tid")).toString(), Junho);
  EXPECT_EQ(ProgressLines(), Before + QStringList{Stamp + QStringLiteral("결과 저장 - ") + SaveAs});

  // A domain is named by the TID it led to, or as given where it led nowhere.
  Asked.clear();
  SaveAs.clear();
  Start(QStringLiteral("haneul"), true);
  Form.SaveResults();
  Start(QStringLiteral("nobody"), true);
  Form.SaveResults();
  EXPECT_EQ(Asked, QStringList({Folder.filePath("sentavi-27182818-2009-01-28.jsonl"),
                                Folder.filePath("sentavi-nobody-2009-01-28.jsonl")}));
}

// A save to a place that cannot be written says so in the status pane and loses nothing: the
// panes stay, the window is ready, and the report can still be saved elsewhere.
TEST_F(KeepingResultsTest, SaveToAnUnwritablePlaceSaysSoAndLosesNothing) {
  Start(Junho);
  const QString Status = Progress();
  const QString Results = Result();
  QFile NotAFolder(Folder.filePath(QStringLiteral("file")));
  ASSERT_TRUE(NotAFolder.open(QIODevice::WriteOnly));
  NotAFolder.close();
  SaveAs = Folder.filePath(QStringLiteral("file/saved.jsonl"));
  Form.SaveResults();
  const QString Failed =
      Stamp + QStringLiteral("결과 저장 실패 - ") + SaveAs + QStringLiteral(" (");
  EXPECT_TRUE(ProgressLines().last().startsWith(Failed)) << ProgressLines().last().toStdString();
  EXPECT_TRUE(ProgressLines().last().endsWith(u')'));
  EXPECT_EQ(Progress(), Status + QStringLiteral("\r\n") + ProgressLines().last());
  EXPECT_EQ(Result(), Results);
  ExpectIdle();

  SaveAs = Folder.filePath(QStringLiteral("saved.jsonl"));
  Form.SaveResults();
  EXPECT_EQ(
      QJsonDocument::fromJson(ReadWhole(SaveAs)).object().value(QStringLiteral("tid")).toString(),
      Junho);
}

}  // namespace
