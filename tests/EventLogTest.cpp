#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <vector>

#include "ScanWindow.h"

namespace {

struct TAppend {
  QString Line;
  bool WithTimestamp;
};

struct TLogCase {
  const char* Name;
  std::vector<TAppend> Appends;  // to an empty pane, in this order
  QString Text;                  // the pane's text afterwards
};

void PrintTo(const TLogCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TLogCase LogCases[] = {
    {"FirstLineHasNoBreakBefore", {{"A", false}}, "A"},
    {"LinesSeparatedOnly", {{"A", false}, {"B", false}}, "A\r\nB"},
    {"EmptyLineToEmptyPaneLeavesItEmpty", {{"", false}}, ""},
    {"EmptyLineToEmptyPaneThenLine", {{"", false}, {"A", false}}, "A"},
    {"EmptyLineEndsTextWithBreak", {{"A", false}, {"", false}}, "A\r\n"},
    {"EmptyLineThenNextLine", {{"A", false}, {"", false}, {"B", false}}, "A\r\n\r\nB"},
    {"StampedEmptyLineIsTheStamp", {{"", true}}, Stamp},
    {"StampedLine", {{"A", false}, {"B", true}}, "A\r\n" + Stamp + "B"},
    {"LoneCarriageReturn", {{"A\rB", false}}, "A\r\nB"},
    {"LoneLineFeed", {{"A\nB", false}}, "A\r\nB"},
    {"CarriageReturnLineFeed", {{"A\r\nB", false}}, "A\r\nB"},
    {"LineFeedThenCarriageReturn", {{"A\n\rB", false}}, "A\r\n\r\nB"},
    {"TrailingBreak", {{"A\n", false}, {"B", false}}, "A\r\n\r\nB"},
    {"BreakOnlyToEmptyPane", {{"\r\n", false}}, "\r\n"},
    {"OnlyFirstPartStamped", {{"A\nB", true}}, Stamp + "A\r\nB"},
    {"LeadingBreakMakesEmptyLine", {{"A", false}, {"\r\nB", false}}, "A\r\n\r\nB"},
    // Characters a text view likes to change on the way out stay as they were put in.
    {"CharactersKept",
     {{QString::fromUtf16(u"a\u00A0b\tc\u2028d \u3000\uD55C"), false}},
     QString::fromUtf16(u"a\u00A0b\tc\u2028d \u3000\uD55C")},
};

class AppendLogTest : public testing::TestWithParam<TLogCase> {};

TEST_P(AppendLogTest, GivesThePaneText) {
  const TLogCase& Case = GetParam();
  TMainForm Form;
  Form.WallClock = FixedClock();
  for (const TAppend& Append : Case.Appends) {
    Form.AppendLog(Form.Memo_Result, Append.Line, Append.WithTimestamp);
  }
  EXPECT_EQ(Form.Memo_Result->Text(), Case.Text);
  EXPECT_EQ(Form.Memo_Result->IsEmpty(), Case.Text.isEmpty());
  EXPECT_EQ(Form.Memo_Progress->Text(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, AppendLogTest, testing::ValuesIn(LogCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(EventLogTest, StampUsesTheRegionalSeparatorsAndTwoDigitFields) {
  struct {
    QString DateSeparator;
    QString TimeSeparator;
    QDateTime Now;
    QString Expected;
  } const Cases[] = {
      {"-", ":", QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5)), "[2009-01-28 14:03:05] x"},
      {"/", ":", QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5)), "[2009/01/28 14:03:05] x"},
      {".", ".", QDateTime(QDate(2026, 12, 1), QTime(0, 0, 0)), "[2026.12.01 00.00.00] x"},
      {"-", ":", QDateTime(QDate(2009, 7, 9), QTime(23, 59, 9)), "[2009-07-09 23:59:09] x"},
  };
  for (const auto& Case : Cases) {
    TMainForm Form;
    Form.WallClock = FixedClock(Case.DateSeparator, Case.TimeSeparator, Case.Now);
    Form.AppendLog(Form.Memo_Progress, QStringLiteral("x"), true);
    EXPECT_EQ(Form.Memo_Progress->Text(), Case.Expected);
  }
}

TEST(EventLogTest, AppendBringsTheLastLineIntoViewAndPaintsAtOnce) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  TMemo* Memo = Form.Memo_Progress;
  for (int I = 0; I < 100; ++I) Form.AppendLog(Memo, QString::number(I), true);
  QScrollBar* Bar = Memo->verticalScrollBar();
  ASSERT_GT(Bar->maximum(), 0);
  EXPECT_EQ(Bar->value(), Bar->maximum());

  // The user scrolls up; the next line brings the view back to the end.
  Bar->setValue(0);
  ASSERT_EQ(Memo->cursorForPosition(QPoint(1, 1)).blockNumber(), 0);

  struct TPaintWatch : QObject {
    bool Painted = false;
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::Paint) Painted = true;
      return false;
    }
  } Watch;
  Memo->viewport()->installEventFilter(&Watch);
  Form.AppendLog(Memo, QStringLiteral("last"), true);
  // Checked before any event is processed: the scroll and the paint happened inside the call.
  EXPECT_TRUE(Watch.Painted);
  EXPECT_EQ(Bar->value(), Bar->maximum());
  const QTextBlock Last = Memo->document()->lastBlock();
  EXPECT_TRUE(Last.text().endsWith("last"));
  EXPECT_TRUE(Memo->viewport()->rect().contains(Memo->cursorRect(QTextCursor(Last))));
  Memo->viewport()->removeEventFilter(&Watch);
}

}  // namespace
