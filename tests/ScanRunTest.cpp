// A scan through the window from Start to its end: its lines, verdicts, Stop, controls and close.
#include <gtest/gtest.h>

#include <QTest>
#include <deque>
#include <stdexcept>

#include "scan/ScanState.h"
#include "support/ScanWindow.h"
#include "support/ServicePaths.h"

namespace {

// The home screen's preview shows Flash: a finding of the lowest level.
const QByteArray FlashPreviewPage =
    OwnerPage + "<a id=\"PreViewWindow\" href=\"#\"><embed src=\"a.swf\"></a>";

const QByteArray IntroPath = IntroListPath("123", 1).chopped(1);

const QString ConfirmedKim = TidConfirmed(QStringLiteral("123"), QStringLiteral("Kim"));

// The window pointed at services of its own, with a scripted tick counter. Only the home
// screen is ticked unless a test ticks others; the services answer nothing but what a test
// serves (a 404 otherwise), so a ticked section ends at its first list page.
class ScanRunTest : public testing::Test, public TScanWindow {
 protected:
  std::deque<uint32_t> Ticks;

  ScanRunTest() : TScanWindow({.SeparateMainSite = true}) {}

  void SetUp() override {
    Form.TickCounter = [this] {
      if (Ticks.empty()) return 1000u;  // no time passes
      const uint32_t Next = Ticks.front();
      Ticks.pop_front();
      return Next;
    };
    Tick({ciHomeScreen});
    // What a previous scan left behind; every run starts from its own.
    StopFlag = 1;
    TrackerCount = 7;
    SuspectCount = 7;
    ThreatLevel = 3;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
};

TEST_F(ScanRunTest, EmptyTargetBoxDoesNothingAtAll) {
  Form.AppendLog(Form.Memo_Progress, QStringLiteral("earlier"), false);
  Form.AppendLog(Form.Memo_Result, QStringLiteral("finding"), false);
  Ticks = {1, 2};
  Start(QString());
  EXPECT_EQ(Form.Memo_Progress->Text(), "earlier");
  EXPECT_EQ(Form.Memo_Result->Text(), "finding");
  EXPECT_TRUE(MiniHome.Requests().empty());
  EXPECT_TRUE(MainSite.Requests().empty());
  EXPECT_EQ(Ticks.size(), 2u);
  EXPECT_EQ(StopFlag, 1);
  EXPECT_EQ(TrackerCount, 7);
  EXPECT_EQ(SuspectCount, 7);
  EXPECT_EQ(ThreatLevel, 3);
  ExpectIdle();
}

TEST_F(ScanRunTest, CompleteRunWithoutFindings) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Form.AppendLog(Form.Memo_Result, QStringLiteral("from the last scan"), false);
  Ticks = {5000, 5754};
  Start(QStringLiteral("123"));
  EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(), ConfirmedKim, HomeScreenStart,
                                              CompletedIn(QStringLiteral("0.754"))}));
  // The pane was cleared, so the counts come first, with no empty line before them.
  EXPECT_EQ(ResultLines(),
            QStringList({SuspectsFound(0), TrackersFound(0), QString(), NothingFound}));
  EXPECT_EQ(StopFlag, 0);
  EXPECT_EQ(TrackerCount, 0);
  EXPECT_EQ(SuspectCount, 0);
  EXPECT_EQ(ThreatLevel, 0);
  EXPECT_EQ(MiniHome.RequestTargets(), QList<QByteArray>{VerifyPath + "123"});
  ExpectIdle();
}

TEST_F(ScanRunTest, TargetOfBlanksIsHandedOnEmpty) {
  MiniHome.ServePage(VerifyPath, OwnerPage);
  Tick({ciHomeScreen});
  Start(QStringLiteral(" \t  "));
  EXPECT_EQ(MiniHome.RequestTargets(), QList<QByteArray>{VerifyPath});
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), QStringLiteral("TID 확인 - : Kim"), HomeScreenStart,
                         CompletedIn(QStringLiteral("0.000"))}));
}

TEST_F(ScanRunTest, ScanKindNamedInTheStartLine) {
  const std::pair<int, QString> Kinds[] = {
      {0, SimpleKindName}, {1, StandardKindName}, {2, DetailedKindName}, {-1, DetailedKindName}};
  for (const auto& [Index, Name] : Kinds) {
    Form.RadioGroup_Mode->SetItemIndex(Index);
    Start(QStringLiteral("123"));
    EXPECT_EQ(ProgressUnstamped().value(0), StartLine(Name)) << Index;
  }
}

TEST_F(ScanRunTest, HomeScreenFindingGivesThePossibleTrackerVerdict) {
  MiniHome.ServePage(VerifyPath + "123", FlashPreviewPage);
  Start(QStringLiteral("123"));
  EXPECT_EQ(ResultLines(),
            QStringList({Stamp + HomeFinding, QString(), SuspectsFound(1), TrackersFound(0),
                         QString(), PossiblyUsesTracker(QStringLiteral("Kim"))}));
  EXPECT_EQ(ThreatLevel, 1);
}

// The two upper levels come from the classifier; a content is classified at the first
// processing point, as a crawler does it later in the run. A level outside the scale gives the
// verdict of no finding.
TEST_F(ScanRunTest, VerdictByThreatLevel) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Tick({ciHomeScreen});
  struct {
    const char* Content;  // classified at the first processing point; nullptr: Level is set
    int32_t Level;
    QString Suspects;
    QString Trackers;
    QString Verdict;
  } const Cases[] = {
      {"IMG.SRC='HTTP://X/'", 2, SuspectsFound(1), TrackersFound(0),
       LikelyUsesTracker(QStringLiteral("Kim"))},
      {"<SCRIPT SRC=\"HTTP://STATCOUNTER.COM/C.JS\"></SCRIPT>", 3, SuspectsFound(0),
       TrackersFound(1), UsesTracker(QStringLiteral("Kim"))},
      {nullptr, 4, SuspectsFound(0), TrackersFound(0), NothingFound},
      {nullptr, -1, SuspectsFound(0), TrackersFound(0), NothingFound},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Level);
    AtFirstProcessingPoint([this, &Case] {
      if (Case.Content == nullptr) {
        ThreatLevel = Case.Level;
      } else {
        Form.InspectContent(QString::fromLatin1(Case.Content), QStringLiteral("다이어리 - 글"));
      }
    });
    Start(QStringLiteral("123"));
    QStringList Expected = {Case.Suspects, Case.Trackers, QString(), Case.Verdict};
    QStringList Lines = ResultLines();
    if (Case.Content != nullptr) {
      // The finding, then one empty line before the counts.
      ASSERT_GE(Lines.size(), 2);
      EXPECT_FALSE(Lines.takeFirst().isEmpty());
      EXPECT_EQ(Lines.takeFirst(), QString());
    }
    EXPECT_EQ(Lines, Expected);
    EXPECT_EQ(ThreatLevel, Case.Level);
  }
}

TEST_F(ScanRunTest, StopAtTheFirstProcessingPoint) {
  MiniHome.ServePage(VerifyPath + "123", FlashPreviewPage);
  Tick({ciHomeScreen, ciIntro, ciDiary, ciPhotoAlbum, ciBoard});
  // Stop is enabled by the time the click is handled.
  QMetaObject::invokeMethod(Form.Button_Stop, "click", Qt::QueuedConnection);
  Start(QStringLiteral("123"));
  // The target is still verified, home screen included; no section starts.
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), ConfirmedKim, HomeScreenStart, Stopped}));
  // The finding stays; no count or verdict follows.
  EXPECT_EQ(ResultLines(), QStringList{Stamp + HomeFinding});
  EXPECT_EQ(StopFlag, 1);
  EXPECT_EQ(MiniHome.RequestTargets(), QList<QByteArray>{VerifyPath + "123"});
  ExpectIdle();
}

TEST_F(ScanRunTest, StopHandlerOnlyRaisesTheFlag) {
  StopFlag = 0;
  Form.Button_StopClick(Form.Button_Stop);
  EXPECT_EQ(StopFlag, 1);
  EXPECT_EQ(Form.Memo_Progress->Text(), "");
  ExpectIdle();
}

TEST_F(ScanRunTest, CheckItemsReadJustBeforeEachSection) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Tick({ciIntro, ciDiary, ciPhotoAlbum});
  AtFirstProcessingPoint([this] {
    Form.CheckListBox_Options->item(3)->setCheckState(Qt::Unchecked);
    Form.CheckListBox_Options->item(4)->setCheckState(Qt::Checked);
  });
  Start(QStringLiteral("123"));
  // Nothing is served for the sections: each ends at its first list page.
  EXPECT_EQ(ProgressUnstamped(),
            QStringList({StartLine(), ConfirmedKim, SectionStarts[0], Failed, SectionStarts[1],
                         Failed, SectionStarts[3], Failed, CompletedIn(QStringLiteral("0.000"))}));
}

// Each section classifies at most one item more than the scan kind's limit.
TEST_F(ScanRunTest, ItemLimitByScanKind) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  MiniHome.ServePage(IntroPath + "1", IntroListPage(60, "x.src=1"));
  Tick({ciIntro});
  const std::pair<int, int32_t> Kinds[] = {{0, 9}, {1, 21}, {2, 51}, {-1, 51}};
  for (const auto& [Index, Classified] : Kinds) {
    Form.RadioGroup_Mode->SetItemIndex(Index);
    Start(QStringLiteral("123"));
    EXPECT_EQ(SuspectCount, Classified) << Index;
  }
}

TEST_F(ScanRunTest, ControlsWhileRunning) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Form.AppendLog(Form.Memo_Result, QStringLiteral("from the last scan"), false);
  struct {
    bool Scan, Stop, Edit, Mode, TID, Domain, Options, Client, Scanning;
    QString Progress, Result;
  } Seen{};
  AtFirstProcessingPoint([&] {
    Seen = {Form.Button_Scan->isEnabled(),
            Form.Button_Stop->isEnabled(),
            Form.Edit_Target->isEnabled(),
            Form.RadioGroup_Mode->isEnabled(),
            Form.RadioButton_TID->isEnabled(),
            Form.RadioButton_Domain->isEnabled(),
            Form.CheckListBox_Options->isEnabled(),
            Form.HasSession(),
            Form.IsScanning(),
            Form.Memo_Progress->Text(),
            Form.Memo_Result->Text()};
  });
  Start(QStringLiteral("123"));
  EXPECT_FALSE(Seen.Scan);
  EXPECT_TRUE(Seen.Stop);
  EXPECT_FALSE(Seen.Edit);
  EXPECT_TRUE(Seen.Mode);
  EXPECT_TRUE(Seen.TID);
  EXPECT_TRUE(Seen.Domain);
  EXPECT_TRUE(Seen.Options);
  EXPECT_TRUE(Seen.Client);
  EXPECT_TRUE(Seen.Scanning);
  EXPECT_EQ(Seen.Progress, Stamp + StartLine());
  EXPECT_EQ(Seen.Result, "");
  ExpectIdle();
}

// Each way a run can end brings the window back to idle, with or without the closing lines.
TEST_F(ScanRunTest, EveryEndRestoresTheControls) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  struct {
    const char* Name;
    bool Domain;
    QString Target;
    QString LastProgress;
    bool Counts;
  } const Cases[] = {
      {"Completed", false, "123", CompletedIn(QStringLiteral("0.000")), true},
      {"DomainRefused", true, "nobody", InvalidDomain, false},
      {"NotVerified", false, "999", InvalidTid, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Start(Case.Target, Case.Domain);
    EXPECT_EQ(ProgressUnstamped().last(), Case.LastProgress);
    EXPECT_EQ(ResultLines().contains(TrackersFound(0)), Case.Counts);
    ExpectIdle();
  }
}

// A step that throws ends the run all the same: the exception reaches the click's caller and the
// window comes back to idle, whether the step threw before the first request (the tick counter)
// or once the scan waited for the target's page (its reader, after the page arrived).
TEST_F(ScanRunTest, StepThatThrowsStillEndsTheRun) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  const struct {
    const char* Name;
    TTickCounter TickCounter;
    TPageFetch PageFetch;
  } Cases[] = {
      {"TickCounter", []() -> uint32_t { throw std::runtime_error("tick counter"); },
       SessionPageFetch()},
      {"PageReader", [] { return 0u; }, FetchThenThrow},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Form.TickCounter = Case.TickCounter;
    Form.PageFetch = Case.PageFetch;
    Form.Edit_Target->setText(QStringLiteral("123"));
    EXPECT_THROW(Form.Button_ScanClick(Form.Button_Scan), std::runtime_error);
    ExpectIdle();
  }
}

// A close stops the scan at once, before its first page too, and the window closes when the
// scan has returned.
TEST_F(ScanRunTest, CloseDuringTheScanStopsItAndClosesAtItsEnd) {
  MiniHome.ServePage(VerifyPath + "123", OwnerPage);
  Tick({ciHomeScreen});
  for (const bool StopToo : {false, true}) {
    SCOPED_TRACE(StopToo ? "close, then stop" : "close");
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    bool VisibleAfterClose = false;
    AtFirstProcessingPoint([this] { Form.close(); });
    AtFirstProcessingPoint([&] { VisibleAfterClose = Form.isVisible(); });
    // A Stop after the close changes nothing.
    if (StopToo) QMetaObject::invokeMethod(Form.Button_Stop, "click", Qt::QueuedConnection);
    MiniHome.ClearRequests();
    Start(QStringLiteral("123"));
    EXPECT_TRUE(VisibleAfterClose);
    EXPECT_EQ(ProgressUnstamped(), QStringList({StartLine(), Stopped}));
    EXPECT_EQ(MiniHome.RequestTargets(), QList<QByteArray>{});
    EXPECT_FALSE(Form.isVisible());
    ExpectIdle();
  }

  // The close was carried out once, not kept for a later scan.
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Start(QStringLiteral("123"));
  EXPECT_TRUE(Form.isVisible());
}

// The window's four section operations, called on their own outside a scan, are the engine's:
// each runs its section to its end with a session for the call and writes to the window's
// panes, and the window holds no session afterwards.
struct TSectionOperation {
  const char* Name;
  void (TMainForm::*Operation)(const QString& TID, int32_t ItemLimit);
  QString StartLine;
  QByteArray ListPage;  // the first list page, not there: the section ends at it
};

TEST_F(ScanRunTest, SectionOperationsOnTheirOwnRunToTheirEnd) {
  const TSectionOperation Operations[] = {
      {"Intro", &TMainForm::ScanIntro, IntroStart, IntroListPath("123", 1)},
      {"Diary", &TMainForm::ScanDiary, DiaryStart, DiaryListPath("123", 1)},
      {"PhotoAlbum", &TMainForm::ScanPhotoAlbum, PhotoAlbumStart, PhotoListPath("123", 1)},
      {"Board", &TMainForm::ScanBoard, BoardStart, BoardListPath("123", 1)},
  };
  for (const TSectionOperation& Case : Operations) {
    SCOPED_TRACE(Case.Name);
    Form.Memo_Progress->Clear();
    MiniHome.ClearRequests();
    (Form.*Case.Operation)(QStringLiteral("123"), 20);
    EXPECT_EQ(ProgressUnstamped(), (QStringList{Case.StartLine, Failed}));
    EXPECT_EQ(MiniHome.RequestTargets().last(), Case.ListPage);
    EXPECT_FALSE(Form.HasSession());
  }
}

}  // namespace
