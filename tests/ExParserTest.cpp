#include <gtest/gtest.h>

#include "ExParser.h"
#include "ExString.h"
#include "QtPrinters.h"

namespace {

// The worked example: "ab{x}cd{y}ef", markers of three characters each.
struct TCursorCase {
  const char* Name;
  qint64 PositionBefore;
  bool Extract;  // ExtractBetween {x} {y}; otherwise SkipPast Marker
  const char* Marker;
  bool Returns;
  const char* Text;
  qint64 PositionAfter;
  const char* NextWindow;
};

void PrintTo(const TCursorCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TCursorCase WorkedExample[] = {
    {"SkipFromOne", 1, false, "{x}", true, "", 7, "d{y}ef"},
    {"SkipFromZero", 0, false, "{x}", true, "", 6, "cd{y}ef"},
    {"SkipSecondMarker", 7, false, "{y}", true, "", 12, "f"},
    {"ExtractFromOne", 1, true, "", true, "cd", 13, ""},
    {"ExtractFromZero", 0, true, "", true, "cd", 12, "f"},
    {"ExtractPastEnd", 13, true, "", false, "", 13, ""},
};

class WorkedExampleTest : public testing::TestWithParam<TCursorCase> {};

TEST_P(WorkedExampleTest, GivesTheDocumentedValues) {
  const TCursorCase& Case = GetParam();
  TExParser Cursor;
  Cursor.Source = QStringLiteral("ab{x}cd{y}ef");
  Cursor.Position = Case.PositionBefore;
  QString Text = QStringLiteral("stale");
  const bool Result = Case.Extract ? Cursor.ExtractBetween(Text, "{x}", "{y}")
                                   : Cursor.SkipPast(QString::fromUtf8(Case.Marker));
  EXPECT_EQ(Result, Case.Returns);
  if (Case.Extract) {
    EXPECT_EQ(Text, QString::fromUtf8(Case.Text));
  }
  EXPECT_EQ(Cursor.Position, Case.PositionAfter);
  const qint64 Start = qMax<qint64>(Cursor.Position, 1) - 1;
  EXPECT_EQ(Cursor.Source.mid(Start), QString::fromUtf8(Case.NextWindow));
}

INSTANTIATE_TEST_SUITE_P(ExParser, WorkedExampleTest, testing::ValuesIn(WorkedExample),
                         [](const auto& Info) { return std::string(Info.param.Name); });

QStringList ReadAll(const QString& Source, const QString& Start, const QString& End) {
  TExParser Cursor;
  Cursor.Source = Source;
  Cursor.Position = 0;
  QStringList Items;
  QString Text;
  while (Cursor.ExtractBetween(Text, Start, End)) Items << Text;
  return Items;
}

TEST(ExParser, NewCursorHasItsStartValuesAndFindsNothing) {
  TExParser Cursor;
  EXPECT_EQ(Cursor.Position, 1);
  EXPECT_EQ(Cursor.Step, 1);
  EXPECT_EQ(Cursor.MaxLength, 2147483647);
  EXPECT_TRUE(Cursor.Source.isEmpty());
  QString Text;
  EXPECT_FALSE(Cursor.SkipPast("a"));
  EXPECT_FALSE(Cursor.ExtractBetween(Text, "a", "b"));
  EXPECT_EQ(Cursor.Position, 1);
}

TEST(ExParser, StepsOverCharactersAfterEachHit) {
  // From Position 0 one character is stepped over, from then on two.
  EXPECT_EQ(ReadAll("{b}1{/b}{b}2{/b}", "{b}", "{/b}"), QStringList{"1"});
  EXPECT_EQ(ReadAll("{b}1{/b}.{b}2{/b}.{b}3{/b}", "{b}", "{/b}"), (QStringList{"1", "2"}));
  EXPECT_EQ(ReadAll("{b}1{/b}..{b}2{/b}..{b}3{/b}", "{b}", "{/b}"), (QStringList{"1", "2", "3"}));

  TExParser Cursor;
  Cursor.Source = "{b}1{/b}{b}2{/b}";
  Cursor.Position = 0;
  QString Text;
  ASSERT_TRUE(Cursor.ExtractBetween(Text, "{b}", "{/b}"));
  EXPECT_EQ(Cursor.Position, 10);
}

TEST(ExParser, MissingEndMarkerLeavesPositionAndSearchesTheSameWindowAgain) {
  TExParser Cursor;
  Cursor.Source = "xx<a>yy";
  Cursor.Position = 2;
  QString Text = "stale";
  EXPECT_FALSE(Cursor.ExtractBetween(Text, "<a>", "</a>"));
  EXPECT_TRUE(Text.isEmpty());
  EXPECT_EQ(Cursor.Position, 2);
  EXPECT_TRUE(Cursor.ExtractBetween(Text, "<a>", "y"));
  EXPECT_EQ(Text, "");
}

TEST(ExParser, EmptyMarkersTextsAndCase) {
  TExParser Cursor;
  Cursor.Source = "abc";
  QString Text;
  EXPECT_FALSE(Cursor.SkipPast(""));
  EXPECT_FALSE(Cursor.ExtractBetween(Text, "", "c"));
  EXPECT_FALSE(Cursor.ExtractBetween(Text, "a", ""));
  EXPECT_FALSE(Cursor.SkipPast("ABC"));
  EXPECT_EQ(Cursor.Position, 1);
  EXPECT_TRUE(Cursor.ExtractBetween(Text, "a", "c"));
  EXPECT_EQ(Text, "b");
}

TEST(ExParser, MarkerBeforeTheWindowIsNotFound) {
  TExParser Cursor;
  Cursor.Source = "ab{x}cd";
  Cursor.Position = 4;
  EXPECT_FALSE(Cursor.SkipPast("{x}"));
  Cursor.Position = 3;
  EXPECT_TRUE(Cursor.SkipPast("{x}"));
}

TEST(ExParser, WindowLengthBoundsBothMarkers) {
  TExParser Cursor;
  Cursor.Source = "abcd<ef>gh";
  QString Text;
  EXPECT_FALSE(Cursor.SkipPast("d<e", 3));  // begins inside the first three, ends beyond
  EXPECT_TRUE(Cursor.SkipPast("d<e", 6));
  Cursor.Position = 1;
  EXPECT_FALSE(Cursor.ExtractBetween(Text, "<", ">", 5));
  EXPECT_TRUE(Cursor.ExtractBetween(Text, "<", ">", 8));
  EXPECT_EQ(Text, "ef");
}

TEST(ExString, DigitsOnlyKeepsAsciiDigitsAlone) {
  EXPECT_EQ(DigitsOnly("1a2b3"), "123");
  EXPECT_EQ(DigitsOnly("-4 5.6"), "456");
  EXPECT_EQ(DigitsOnly("abc"), "");
  EXPECT_EQ(DigitsOnly(QStringLiteral("１２3٤")), "3");  // full-width and Arabic-Indic dropped
}

TEST(ExString, UpperCaseAndTrimTouchOnlyWhatTheyShould) {
  EXPECT_EQ(UpperCaseAscii(QStringLiteral("aZ한é")), QStringLiteral("AZ한é"));
  EXPECT_EQ(TrimControls(QStringLiteral("\t\x01 a b \r\n")), "a b");
  EXPECT_EQ(TrimControls(QStringLiteral("\u00A0a\u00A0")), QStringLiteral("\u00A0a\u00A0"));
}

}  // namespace
