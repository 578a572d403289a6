// Whole scans of the sample site through the window, as a user starts them: each compares the
// full text of both panes with a file under data/e2e/.

#include <gtest/gtest.h>

#include <QFile>

#include "SampleSite.h"
#include "ScanWindow.h"

namespace {

struct TScanCase {
  const char* Name;  // of the expected text, data/e2e/<Name>.txt
  const char* Target;
  bool ByDomain;
  int Kind;  // item index of RadioGroup_Mode: 0 simple, 1 standard, 2 detailed
};

const TScanCase ScanCases[] = {
    {"NothingToFind", "31415926", false, 1},     {"TrackerInDiary", "27182818", false, 1},
    {"HiddenOnBoard", "16180339", false, 1},     {"AccessBlocked", "14142135", false, 1},
    {"ManyPostsSimple", "17320508", false, 0},   {"ManyPostsStandard", "17320508", false, 1},
    {"ManyPostsDetailed", "17320508", false, 2}, {"ByDomain", "haneul", true, 1},
    {"UnknownTid", "99999999", false, 1},        {"UnknownDomain", "nobody", true, 1},
    {"UnreadablePost", "22360679", false, 1},    {"SameWriteTime", "69314718", false, 1},
};

void PrintTo(const TScanCase& Case, std::ostream* Out) { *Out << Case.Name; }

// Both panes, each under its group's caption, lines as the panes give them (CR LF).
QString PaneTexts(const TMainForm& Form) {
  return QStringLiteral("== 상태 ==\r\n") + Form.Memo_Progress->Text() +
         QStringLiteral("\r\n== 결과 ==\r\n") + Form.Memo_Result->Text() + QStringLiteral("\r\n");
}

QString ReadExpected(const QString& Name) {
  QFile File(QStringLiteral(SENTAVI_TEST_DATA "/e2e/") + Name + QStringLiteral(".txt"));
  if (!File.open(QIODevice::ReadOnly)) return QStringLiteral("(missing: %1)").arg(File.fileName());
  return QString::fromUtf8(File.readAll());
}

class EndToEndTest : public testing::TestWithParam<TScanCase> {};

TEST_P(EndToEndTest, PanesReadAsExpected) {
  const TScanCase& Case = GetParam();
  const TSampleSite Site;
  TScanWindow Window;
  Window.Service.SetHandler(
      [&Site](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
        return Site.Answer(Request.Target);
      });

  TMainForm& Form = Window.Form;
  // Two readings 754 ms apart, across a wrap of the counter.
  Form.TickCounter = [Tick = uint32_t{4294967000u}]() mutable {
    const uint32_t Now = Tick;
    Tick += 754;
    return Now;
  };
  Form.RadioGroup_Mode->SetItemIndex(Case.Kind);
  (Case.ByDomain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
  Form.Edit_Target->setText(QString::fromLatin1(Case.Target));
  Form.Button_Scan->click();

  ASSERT_FALSE(Form.IsScanning());
  const QString Actual = PaneTexts(Form);
  const QString Expected = ReadExpected(QString::fromLatin1(Case.Name));
  if (Actual != Expected) {
    // Left beside the test program for a diff against the expected file.
    QFile Out(QString::fromLatin1(Case.Name) + QStringLiteral(".actual.txt"));
    if (Out.open(QIODevice::WriteOnly)) Out.write(Actual.toUtf8());
  }
  EXPECT_EQ(Actual, Expected);
}

INSTANTIATE_TEST_SUITE_P(SampleSite, EndToEndTest, testing::ValuesIn(ScanCases),
                         [](const testing::TestParamInfo<TScanCase>& Info) {
                           return std::string(Info.param.Name);
                         });

}  // namespace
