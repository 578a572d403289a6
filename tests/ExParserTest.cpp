// The extraction cursor, held to its rules on worked examples and long runs, and the text helpers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../fuzz/ExParserModel.h"
#include "support/QtPrinters.h"
#include "text/ExParser.h"
#include "text/ExString.h"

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

// ---------------------------------------------------------------------------------------------
// The cursor remembers its searches to the end of the text. Whatever it remembers, every call
// must give what the rules give: the model follows them literally.

struct TStep {
  enum TKind {
    Load,     // Source := A, a new text
    Change,   // A written over Source from index N, in place
    Place,    // Position := N
    SetStep,  // Step := N
    Skip,     // SkipPast A, window length N
    Extract,  // ExtractBetween A and B, window length N
  } Kind;
  std::u16string A = u"";
  std::u16string B = u"";
  qint64 N = 0;
};

QString ToQString(const std::u16string& Text) {
  return QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
}

// Applies Step to both and tells, for a failure message, where they first disagree.
std::string ApplyToBoth(const TStep& Step, TExParser& Cursor, TExParserModel& Model) {
  switch (Step.Kind) {
    case TStep::Load:
      Cursor.Source = ToQString(Step.A);
      Model.Source = Step.A;
      return {};
    case TStep::Change: {
      // Through the buffer itself, as code that edits a page where it stands would.
      QChar* Data = Cursor.Source.data();
      for (size_t I = 0; I < Step.A.size(); ++I) Data[Step.N + I] = QChar(Step.A[I]);
      Model.Source.replace(Step.N, Step.A.size(), Step.A);
      return {};
    }
    case TStep::Place:
      Cursor.Position = Model.Position = Step.N;
      return {};
    case TStep::SetStep:
      Cursor.Step = static_cast<qint32>(Step.N);
      Model.Step = Step.N;
      return {};
    case TStep::Skip:
      if (Cursor.SkipPast(ToQString(Step.A), Step.N) != Model.SkipPast(Step.A, Step.N))
        return "SkipPast result";
      break;
    case TStep::Extract: {
      QString Text = QStringLiteral("stale");
      std::u16string Expected;
      if (Cursor.ExtractBetween(Text, ToQString(Step.A), ToQString(Step.B), Step.N) !=
          Model.ExtractBetween(Expected, Step.A, Step.B, Step.N))
        return "ExtractBetween result";
      if (Text != ToQString(Expected)) return "ExtractBetween text";
      break;
    }
  }
  return Cursor.Position == Model.Position ? std::string() : "Position";
}

struct TMemoCase {
  const char* Name;
  std::vector<TStep> Steps;
};

void PrintTo(const TMemoCase& Case, std::ostream* Out) { *Out << Case.Name; }

using K = TStep;
const TMemoCase MemoCases[] = {
    {"NewTextOfTheSameLength",
     {{K::Load, u"ab<x>"}, {K::Skip, u"{y}"}, {K::Load, u"ab{y}"}, {K::Skip, u"{y}"}}},
    {"EndMarkerMissingThenPresentInANewText",
     {{K::Load, u"<a>xyzwv"},
      {K::Extract, u"<a>", u"</a>"},
      {K::Load, u"<a>x</a>"},
      {K::Extract, u"<a>", u"</a>"}}},
    {"MissingMarkerWrittenInPlace",
     {{K::Load, u"ab.cd.ef"},
      {K::Skip, u"{y}"},
      {K::Extract, u"a", u"{y}"},
      {K::Change, u"{y}", u"", 2},
      {K::Extract, u"a", u"{y}"}}},
    {"FoundMarkerOverwrittenInPlace",
     {{K::Load, u"a{x}b{x}c"},
      {K::Skip, u"{x}"},
      {K::Place, u"", u"", 1},
      {K::Change, u"...", u"", 1},
      {K::Skip, u"{x}"}}},
    {"PositionMovedBackToTheStart",
     {{K::Load, u"{x}1{x}2{x}"},
      {K::Skip, u"{x}"},
      {K::Skip, u"{x}"},
      {K::Skip, u"{x}"},
      {K::Place, u"", u"", 0},
      {K::Skip, u"{x}"}}},
    {"MissFromLaterThenSearchFromEarlier",
     {{K::Load, u"{z}abc"},
      {K::Place, u"", u"", 3},
      {K::Skip, u"{z}"},
      {K::Place, u"", u"", 1},
      {K::Skip, u"{z}"}}},
    {"FoundAheadThenTheCursorMovesPastIt",
     {{K::Load, u"{x}a{y}b{x}"},
      {K::Extract, u"{x}", u"{y}"},
      {K::Skip, u"{y}"},
      {K::Skip, u"{x}"}}},
    {"FoundAheadThenSearchedFromThatVeryPlace",
     {{K::Load, u"ab{x}"},
      {K::Extract, u"a", u"{x}"},
      {K::Place, u"", u"", 3},
      {K::Skip, u"{x}"},
      {K::Place, u"", u"", 4},
      {K::Skip, u"{x}"}}},
    {"WindowAfterASearchToTheEnd",
     {{K::Load, u"ab{x}cd{y}ef"},
      {K::Extract, u"{x}", u"{y}"},
      {K::Place, u"", u"", 1},
      {K::Extract, u"{x}", u"{y}", 6},
      {K::Skip, u"{y}", u"", 9},
      {K::Skip, u"{y}", u"", 10}}},
    {"SearchToTheEndAfterAWindow",
     {{K::Load, u"ab{x}cd{y}ef"}, {K::Skip, u"{y}", u"", 5}, {K::Skip, u"{y}"}}},
    {"WindowEndingExactlyAtTheEnd",
     {{K::Load, u"ab{x}cd"},
      {K::Skip, u"{x}", u"", 7},
      {K::Place, u"", u"", 3},
      {K::Skip, u"{x}", u"", 5}}},
    {"OneMarkerStartsAndEnds",
     {{K::Load, u"<a<b<c"},
      {K::Extract, u"<", u"<"},
      {K::Extract, u"<", u"<"},
      {K::Extract, u"<", u"<"}}},
    {"StepThatMovesTheCursorBack",
     {{K::Load, u"{x}.{x}..{x}"},
      {K::Skip, u"{x}"},
      {K::Skip, u"{x}"},
      {K::SetStep, u"", u"", -9},
      {K::Skip, u"{x}"},
      {K::Skip, u"{x}"}}},
};

class RememberedSearchTest : public testing::TestWithParam<TMemoCase> {};

TEST_P(RememberedSearchTest, GivesWhatTheRulesGive) {
  TExParser Cursor;
  TExParserModel Model;
  const std::vector<TStep>& Steps = GetParam().Steps;
  for (size_t I = 0; I < Steps.size(); ++I) {
    EXPECT_EQ(ApplyToBoth(Steps[I], Cursor, Model), "") << "at step " << I;
  }
}

INSTANTIATE_TEST_SUITE_P(ExParser, RememberedSearchTest, testing::ValuesIn(MemoCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Short texts and markers over a small alphabet meet each other often: a long seeded run of
// mixed steps, more markers than the cursor remembers among them.
TEST(ExParser, AgreesWithTheRulesOverALongMixedRun) {
  std::mt19937 Random(20090128);
  auto Below = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
  auto Text = [&](int MaxLength) {
    std::u16string T;
    for (int I = Below(MaxLength + 1); I > 0; --I) T.push_back(u"ab<>c"[Below(5)]);
    return T;
  };
  TExParser Cursor;
  TExParserModel Model;
  for (int I = 0; I < 50000; ++I) {
    TStep Step{K::Skip};
    switch (Below(12)) {
      case 0:
        Step = {K::Load, Text(40)};
        break;
      case 1:
        if (Model.Source.empty()) continue;
        Step = {K::Change, Text(3).substr(0, Model.Source.size()), u"", 0};
        Step.N = Below(static_cast<int>(Model.Source.size() - Step.A.size()) + 1);
        break;
      case 2:
        Step = {K::Place, u"", u"", Below(static_cast<int>(Model.Source.size()) + 3) - 1};
        break;
      case 3:
      case 4:
      case 5:
        Step = {K::Skip, Text(4), u"", Below(8) == 0 ? Below(20) : 0};
        break;
      default:
        Step = {K::Extract, Text(3), Text(3), Below(8) == 0 ? Below(20) : 0};
        break;
    }
    const std::string Disagreement = ApplyToBoth(Step, Cursor, Model);
    ASSERT_EQ(Disagreement, "") << "at step " << I;
  }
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
