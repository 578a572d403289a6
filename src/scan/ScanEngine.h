#pragma once

#include <QCoroTask>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "net/FetchPage.h"
#include "net/HttpResult.h"
#include "net/HttpSession.h"
#include "net/ServiceHosts.h"
#include "scan/Clock.h"
#include "scan/CrawlHost.h"
#include "scan/Finding.h"
#include "scan/PageFetch.h"
#include "scan/RunToEnd.h"
#include "scan/ScanChoices.h"
#include "scan/ScanEvents.h"
#include "scan/ScanState.h"

class TExParser;

// How a scan or a part of it ends before its time, in the only words the engine uses for it:
// - Stop (중지): a person's or a program's request to end the scan. It raises StopFlag; each
//   section ends at its next test, no further section has its turn, and the run ends
//   "검사 중단". What is on its way is aborted with it.
// - Abort: pages given up on their way or before they are asked for, those of the whole scan
//   (a Stop), of one section (no longer ticked) or the ones a crawler will not read. An
//   aborted page (THttpResult::Aborted) is never read and never counted as unreadable.
// - Cancelled: the run ended at its target (refused, blocked, no server), before any section.
// A section that reads its item limit ends by its limit, which is none of these.
//
// Everything a scan does, from its start line to its verdict, without a window: target
// resolution, verification and the home-screen check, the four sections, the classifier, the
// counts. It tells what happens through TScanEvents and keeps the scan state (ScanState.h) as
// a scan that waits for every page would: the process-wide variables, unless it is given a set
// of its own to scan beside other engines. One scan at a time per engine. Its sections are
// crawled by the crawlers of Sections.h, to which it is the crawl frame's host.
class TScanEngine : private TCrawlHost {
 public:
  TScanEngine(TServiceHosts Hosts, TScanEvents& Events,
              TScanState State = TScanState::ProcessWide());
  ~TScanEngine() override;
  TScanEngine(const TScanEngine&) = delete;
  TScanEngine& operator=(const TScanEngine&) = delete;

  // The settings a scan runs with, read when it starts (and by each operation on its own). The
  // engine's alone: the window's settings of the same names are references to these.
  TTickCounter TickCounter = SystemTickCounter();
  TWallClock WallClock = TWallClock::System();
  THttpLimits HttpLimits;
  // Pages fetched at once. At 1 the scan asks for its pages one after another, in the order of
  // the sections, as a scan that waits for each page does.
  int MaxTransfers = 6;
  // The pool the scan's sessions draw their transfers from: none, each session with a pool of
  // its own; or one that the sessions of several engines share, each session still with its
  // own cookies and at most MaxTransfers of its own at once. It outlives the engine's scans.
  THttpPool* SharedTransfers = nullptr;
  TPageFetch PageFetch = SessionPageFetch();
  // What classifies an item's upper-cased content (Content as the page wrote it) in place of
  // the classifier: empty, except where a test puts one here that fails, to see such an item
  // counted as one that could not be examined.
  using TClassifier = std::function<TFinding(const QString& ContentUpper,
                                             const QString& Description, const QString& Content)>;
  TClassifier Classifier;
  // Whether a check item is ticked now; asked just before each part of the scan is due.
  std::function<bool(TCheckItem)> IsItemChecked = [](TCheckItem) { return true; };

  // A scan in three steps, so that its caller can let events through between the first two (a
  // Stop handled there still lets the verification run): Begin resets the scan state, makes
  // the session and writes the start line; Run does the rest, to its end lines; End releases
  // the session.
  void Begin(const TScanKind& Kind);
  QCoro::Task<TScanEnd> Run(QString TargetText, bool ByDomain);
  void End();

  // The one way to end a scan before its time: raises StopFlag and aborts what is on its way.
  // AsClicked is the Stop of the window's button and of an interrupt: one handled before the
  // scan's first request still lets the verification and the home-screen check run, as in a
  // scan that waits for every page. AtOnce aborts the target's pages too (a close, a local
  // event loop ended early).
  enum class TStop { AsClicked, AtOnce };
  void Stop(TStop How = TStop::AsClicked);
  // The check items changed: a section not yet at its turn follows them at once.
  void CheckItemsChanged();

  bool Scanning() const { return FScanning; }
  bool HasSession() const { return FHttp != nullptr; }
  int HighestTransfers() const { return FHighestTransfers; }
  int32_t UnreadablePages() const { return FRun.UnreadablePages; }
  // Items the classifier examined so far in this scan, or in the last one, and those it failed
  // on.
  int32_t ItemsExamined() const { return FRun.ItemsExamined; }
  int32_t ItemsUnexamined() const { return FRun.ItemsUnexamined; }

  // The steps of a scan on their own: each runs to its end and reports as it goes. Outside a
  // scan, each gets a session of its own for as long as it runs.
  bool ResolveDomain(QString& TID, const QString& Domain);
  bool VerifyTarget(QString& OwnerName, const QString& TID);
  void ScanSection(TCheckItem Section, const QString& TID, int32_t ItemLimit);
  // Classifies one item's upper-cased content and records the finding (Content as the page
  // wrote it, for the reason's quote).
  void InspectContent(const QString& ContentUpper, const QString& Description,
                      const QString& Content = {}, const QString& Url = {});

 private:
  // What a step on the target came to: its value (the TID a domain resolves to, the owner's
  // name a TID is verified with), or the line that ends the scan, or that the scan was given up.
  struct TTargetStep {
    std::optional<QString> Value;
    QString FailureLine;
    bool Aborted = false;
  };

  // The crawl frame's host.
  int TransfersAtOnce() const override { return MaxTransfers; }
  bool StopRequested() const override { return FState.StopFlag > 0; }
  QDateTime Now() const override { return WallClock.Now(); }
  QString MiniHomeUrl(const QString& PathAndQuery) const override;
  bool ScanAborted() const override { return FRun.Aborted; }
  QCoro::Task<TPageResult> FetchPage(QString Url, TQueuePlace Place) override;
  void AbortGroup(int Group) override;
  void StatusLine(const QString& Text, const QDateTime& When) override;
  void PageUnreadable(const TUnreadablePage& Page) override;
  std::optional<TFinding> Classify(const QString& Content, const QString& Description) override;
  void Record(const std::optional<TFinding>& Finding, const TItemOrigin& Origin) override;
  // The classifier's finding on one item read from a page at PageHost, or nothing when it
  // failed on it.
  std::optional<TFinding> ClassifyUpper(const QString& ContentUpper, const QString& Description,
                                        const QString& Content, QStringView PageHost);

  QCoro::Task<TTargetStep> ResolveDomainTask(QString Domain);
  QCoro::Task<TTargetStep> VerifyTargetTask(QString TID);
  // The home screen's preview, read from the verification page at Page's position.
  void CheckHomeScreen(TExParser& Page, const QString& Url);
  // The lines that end a scan and what the scan came to, once its steps are over.
  void Conclude(TScanEnd& End, bool Stopped);
  QCoro::Task<> RunSections(QString TID, int32_t ItemLimit);
  QCoro::Task<TPageResult> Fetch(QString Url, TQueuePlace Place = {});
  QCoro::Task<TPageResult> FetchTargetPage(QString Url);
  // The opening both target steps share: the target's page at Url fetched and read into Page.
  // Nothing when it was read; else how the step ends: given up, or cancelled by the server's
  // failure, by BlockedLine for a redirect (access blocked), else by InvalidLine.
  QCoro::Task<std::optional<TTargetStep>> OpenTargetPage(TExParser& Page, QString Url,
                                                         QString InvalidLine, QString BlockedLine);
  // Runs the task MakeTask makes to its end with a session for the call (outside a scan).
  template <typename TMake>
  auto RunOnItsOwn(TMake MakeTask) {
    const TSessionForCall Session(*this);
    return RunToEnd(MakeTask(), [this] { FHttp->AbortAll(); });
  }

  void Status(const QString& Text) { FEvents.StatusLine(Text, WallClock.Now()); }
  // The scan's own session, its transfers drawn from SharedTransfers when there is one.
  std::unique_ptr<THttpSession> MakeSession() const;
  // Aborts every page of the scan on its way, and every one asked for from now on.
  void Abort();

  // The progress during a scan: the scan's start sets it to empty out of one part per section
  // ticked then, each part the item limit + 1; an item handed to the classifier fills one step
  // of its section's part; a section that ends, however, fills the rest of its part (unless
  // the scan was stopped); a scan that completes fills it. Outside a scan nothing moves it.
  void BeginProgress(int32_t ItemLimit);
  void ItemHandled();
  void SectionDone(TCheckItem Item);
  void SetProgress(int Value);

  // A session for one operation called on its own, outside a scan.
  class TSessionForCall {
   public:
    explicit TSessionForCall(TScanEngine& Engine);
    ~TSessionForCall();
    TSessionForCall(const TSessionForCall&) = delete;
    TSessionForCall& operator=(const TSessionForCall&) = delete;

   private:
    TScanEngine& FEngine;
    bool FOwned;
  };

  TServiceHosts FHosts;
  TScanEvents& FEvents;
  TScanState FState;
  // Every request of one scan goes through it: its cookies, its transfers under way.
  std::unique_ptr<THttpSession> FHttp;
  bool FScanning = false;
  int FHighestTransfers = 0;

  // The state of one scan, made anew by one assignment when it begins.
  struct TScanRun {
    const TScanKind* Kind = &ScanKinds[skStandard];
    uint32_t StartTick = 0;
    // The scan has asked for its first page: from then on a Stop aborts what is on its way.
    bool RequestsSent = false;
    // Every page of the scan is aborted, those still to be asked for included.
    bool Aborted = false;
    int32_t UnreadablePages = 0;
    int32_t ItemsExamined = 0;
    int32_t ItemsUnexamined = 0;
    // Something was written to the result pane: an empty line then parts it from the counts.
    bool AnyResult = false;
    // Request groups of the session: 0 holds the target's pages, each section crawl one of its
    // own, so that a section no longer wanted aborts its pages alone.
    int LastGroup = 0;
    struct TProgress {
      bool Running = false;
      int Value = 0;
      int Maximum = 1;
      // Each check item's part of the bar, in steps: none for a section not ticked when the
      // scan began.
      std::array<int32_t, CheckItems.size()> Part{};
      std::size_t Turn = 0;   // the section under way, by its place in Sections
      int32_t InSection = 0;  // its items examined so far
    } Progress;
    // Called when the check items change while the sections run.
    std::function<void()> FollowCheckItems;
  } FRun;
};
