// The event log: lines appended to a pane, their stamps, the last line kept in view, tool tips.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <vector>

#include "support/QtPrinters.h"
#include "support/ScanWindow.h"
#include "support/ToolTips.h"
#include "ui/MainForm.h"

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

TEST(EventLogTest, ALineKeepsItsToolTipAndItsText) {
  TMainForm Form;
  Form.WallClock = FixedClock();
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  TMemo& Memo = *Form.Memo_Result;
  Form.AppendLog(&Memo, QStringLiteral("a"), false);
  Form.AppendLog(&Memo, QStringLiteral("b"), false, QStringLiteral("why b\nquote"));
  Form.AppendLog(&Memo, QStringLiteral("c\r\nd"), true, QStringLiteral("why c"));
  Form.AppendLog(&Memo, QStringLiteral("e"), false);
  Form.AppendLog(&Memo, QStringLiteral("f"), false, QStringLiteral("why f"));
  EXPECT_EQ(Memo.Text(), QStringLiteral("a\r\nb\r\n") + Stamp + QStringLiteral("c\r\nd\r\ne\r\nf"));

  const QString Expected[] = {
      {}, QStringLiteral("why b\nquote"), QStringLiteral("why c"), QStringLiteral("why c"),
      {}, QStringLiteral("why f")};
  for (int Line = 0; Line < 6; ++Line)
    EXPECT_EQ(ToolTipOfLine(Memo, Line), Expected[Line]) << "line " << Line;
  // Below the last line there is no line, though the last one is the nearest.
  const QPoint Below = Memo.cursorRect(QTextCursor(Memo.document()->lastBlock())).center() +
                       QPoint(20, 3 * Memo.fontMetrics().height());
  ASSERT_TRUE(Memo.viewport()->rect().contains(Below));
  EXPECT_EQ(Memo.ToolTipAt(Below), QString());
  EXPECT_EQ(Memo.ToolTipAt(Below - QPoint(0, 3 * Memo.fontMetrics().height())),
            QStringLiteral("why f"));

  // Tips go with the lines they belong to.
  Memo.Clear();
  Form.AppendLog(&Memo, QStringLiteral("x"), false);
  EXPECT_EQ(ToolTipOfLine(Memo, 0), QString());
}

TEST(EventLogTest, AToolTipThatLooksLikeMarkupShowsAsWritten) {
  TMainForm Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  const QString Tip = QStringLiteral("<b>X</b> &amp; <img src=y>\nline two");
  Form.AppendLog(Form.Memo_Result, QStringLiteral("a"), false, Tip);
  const QString Shown = ToolTipOfLine(*Form.Memo_Result, 0);
  ASSERT_FALSE(Shown.isEmpty());
  QTextDocument Rendered;
  Rendered.setHtml(Shown);
  EXPECT_EQ(Rendered.toPlainText(), Tip);
}

}  // namespace
