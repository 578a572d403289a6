// The scan engine on its own, where the window adds nothing: what it reports of the pages it
// reads and of the items it hands to the classifier, as a receiver of its events sees it.

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/EngineScan.h"
#include "support/ServicePaths.h"

namespace {

const QByteArray VerifyTid1 = VerifyPath + "1";
const QByteArray IntroList1 = IntroListPath("1", 1);

// An intro item with heading H<N> and stamp S, whose content sets a source: a likely tracker.
// Content marked FAIL is one the failing classifier of the test below cannot examine.
QByteArray IntroItem(int N, bool Fails = false) {
  return "<span class=\"num none02\">H" + QByteArray::number(N) +
         "</span><span class=\"num none02\">S</span><td id=main_content>x.src=1" +
         (Fails ? " FAIL" : "") + "</td>\r\n";
}

class ScanEngineTest : public testing::Test, public TEngineScan {
 protected:
  ScanEngineTest() { Service.ServePage(VerifyTid1, OwnerPage); }

  // The classifier, failing on every content marked FAIL.
  void FailOnMarkedContent() {
    Engine.Classifier = [Real = Engine.Classifier](const QString& Upper, const QString& Description,
                                                   const QString& Content) {
      if (Content.contains(u"FAIL")) throw std::runtime_error("classifier");
      return Real(Upper, Description, Content);
    };
  }
};

// A classifier that fails on a post gives no verdict of its own on it: the post counts as one
// that could not be examined, the posts after it are examined all the same, and the result
// pane's end says that the result is incomplete.
struct TFaultCase {
  const char* Name;
  QList<bool> Fails;  // one intro item each, in their order
  QStringList Result;
  int Unexamined;
};

const TFaultCase FaultCases[] = {
    {.Name = "NoneFails",
     .Fails = {false, false},
     .Result =
         QStringList{LikelyLabel + "소개 - H1 (S)", LikelyLabel + "소개 - H2 (S)", QString()} +
         Counts(2, 0) + QStringList{LikelyUsesTracker("Kim")},
     .Unexamined = 0},
    {.Name = "OneOfThreeFails",
     .Fails = {false, true, false},
     .Result = QStringList{LikelyLabel + "소개 - H1 (S)", LikelyLabel + "소개 - H3 (S)", QString(),
                           SuspectsFound(2), TrackersFound(0), ItemsUnexamined(1), QString(),
                           LikelyUsesTracker("Kim")},
     .Unexamined = 1},
    {.Name = "EveryOneFails",
     .Fails = {true, true},
     .Result = {SuspectsFound(0), TrackersFound(0), ItemsUnexamined(2), QString(), NothingFound},
     .Unexamined = 2},
};

class ClassifierFaultTest : public ScanEngineTest,
                            public testing::WithParamInterface<TFaultCase> {};

TEST_P(ClassifierFaultTest, LeavesTheItemUnexaminedAndTheResultIncomplete) {
  const TFaultCase& Case = GetParam();
  QByteArray List;
  for (qsizetype I = 0; I < Case.Fails.size(); ++I) List += IntroItem(I + 1, Case.Fails[I]);
  Service.ServePage(IntroList1, List);
  Tick({ciIntro});
  FailOnMarkedContent();
  Start(QStringLiteral("1"));

  EXPECT_EQ(ResultLines(), Case.Result);
  EXPECT_EQ(ProgressUnstamped().last(), Completed);
  ASSERT_TRUE(Events.End);
  EXPECT_EQ(Events.End->Kind, TScanEnd::Completed);
  EXPECT_EQ(Events.End->ItemsUnexamined, Case.Unexamined);
  EXPECT_EQ(Engine.ItemsUnexamined(), Case.Unexamined);
  EXPECT_EQ(Engine.ItemsExamined(), Case.Fails.size() - Case.Unexamined);
}

INSTANTIATE_TEST_SUITE_P(Engine, ClassifierFaultTest, testing::ValuesIn(FaultCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The operation on its own: a failure is no finding, and no count moves.
TEST_F(ScanEngineTest, InspectContentOnItsOwnRecordsNoFindingForAFailedItem) {
  FailOnMarkedContent();
  TrackerCount = SuspectCount = ThreatLevel = 0;
  Engine.InspectContent(QStringLiteral("STATCOUNTER.COM FAIL"), QStringLiteral("d"),
                        QStringLiteral("statcounter.com FAIL"));
  EXPECT_TRUE(Events.Findings.empty());
  EXPECT_EQ(TrackerCount + SuspectCount + ThreatLevel, 0);
  Engine.InspectContent(QStringLiteral("STATCOUNTER.COM"), QStringLiteral("d"),
                        QStringLiteral("statcounter.com"));
  EXPECT_EQ(Events.Findings.size(), 1u);
  EXPECT_EQ(TrackerCount, 1);
}

}  // namespace
