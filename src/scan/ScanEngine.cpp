// TScanEngine: a scan from its start line to its verdict, its Stop, and its sections in turn.
#include "scan/ScanEngine.h"

#include <QCoreApplication>
#include <exception>
#include <vector>

#include "scan/FilterRules.h"
#include "scan/RunToEnd.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"
#include "scan/SectionCrawl.h"
#include "scan/SectionTurns.h"
#include "scan/Sections.h"
#include "scan/TargetInput.h"
#include "scan/TrackerHosts.h"
#include "text/ExString.h"

namespace {

QString VerdictSentence(int32_t Level, const QString& OwnerName) {
  switch (Level) {
    case flKnown:
      return ScanTexts::UsesTracker(OwnerName);
    case flLikely:
      return ScanTexts::LikelyUsesTracker(OwnerName);
    case flPossible:
      return ScanTexts::PossiblyUsesTracker(OwnerName);
    default:
      return ScanTexts::NothingFound;
  }
}

// "0.000": whole seconds, the regional decimal separator, exactly the milliseconds.
QString ElapsedSeconds(uint32_t Milliseconds, const QString& DecimalSeparator) {
  return QString::number(Milliseconds / 1000) + DecimalSeparator +
         QStringLiteral("%1").arg(Milliseconds % 1000, 3, 10, QLatin1Char('0'));
}

}  // namespace

TScanEngine::TScanEngine(TServiceHosts Hosts, TScanEvents& Events, TScanState State)
    : FHosts(std::move(Hosts)), FEvents(Events), FState(State) {
  // Read now, while the program starts, rather than when the first post is classified.
  BundledTrackerHosts();
  BundledLoggerHosts();
  BundledFilterRules();
}

TScanEngine::~TScanEngine() = default;

TScanEngine::TSessionForCall::TSessionForCall(TScanEngine& Engine)
    : FEngine(Engine), FOwned(Engine.FHttp == nullptr) {
  if (FOwned) FEngine.FHttp = FEngine.MakeSession();
}

TScanEngine::TSessionForCall::~TSessionForCall() {
  if (FOwned) FEngine.FHttp.reset();
}

std::unique_ptr<THttpSession> TScanEngine::MakeSession() const {
  if (SharedTransfers != nullptr)
    return std::make_unique<THttpSession>(*SharedTransfers, HttpLimits, MaxTransfers);
  return std::make_unique<THttpSession>(HttpLimits, MaxTransfers);
}

QString TScanEngine::MiniHomeUrl(const QString& PathAndQuery) const {
  return QStringLiteral("http://") + FHosts.MiniHome + PathAndQuery;
}

QCoro::Task<TPageResult> TScanEngine::Fetch(QString Url, TQueuePlace Place) {
  return PageFetch(*FHttp, std::move(Url), Place);
}

QCoro::Task<TPageResult> TScanEngine::FetchPage(QString Url, TQueuePlace Place) {
  return Fetch(std::move(Url), Place);
}

void TScanEngine::AbortGroup(int Group) {
  if (FHttp != nullptr) FHttp->AbortGroup(Group);
}

void TScanEngine::StatusLine(const QString& Text, const QDateTime& When) {
  FEvents.StatusLine(Text, When);
}

void TScanEngine::Begin(const TScanKind& Kind) {
  FScanning = true;
  FHttp = MakeSession();
  FRun = {};
  FRun.Kind = &Kind;
  FState.ThreatLevel = 0;
  FState.StopFlag = 0;
  FState.TrackerCount = 0;
  FState.SuspectCount = 0;
  BeginProgress(Kind.ItemLimit);
  FRun.StartTick = TickCounter();
  Status(ScanTexts::StartLine(Kind.Name));
}

void TScanEngine::End() {
  FHighestTransfers = FHttp != nullptr ? FHttp->MostRunningAtOnce() : 0;
  FHttp.reset();
  FRun.RequestsSent = false;
  FRun.Aborted = false;
  FRun.Progress.Running = false;
  FScanning = false;
}

void TScanEngine::Stop(TStop How) {
  FState.StopFlag = 1;
  // Once the scan has asked for a page, what is on its way is aborted at once. A Stop clicked
  // before that, at the start line, lets the verification and the home-screen check run, as in
  // a scan that waits for every page.
  if (FRun.RequestsSent || How == TStop::AtOnce) Abort();
}

void TScanEngine::Abort() {
  if (!FScanning) return;
  FRun.Aborted = true;
  if (FHttp != nullptr) FHttp->AbortAll();
}

void TScanEngine::CheckItemsChanged() {
  if (FRun.FollowCheckItems) FRun.FollowCheckItems();
}

QCoro::Task<TScanEnd> TScanEngine::Run(QString TargetText, bool ByDomain) {
  TScanEnd End;
  const TTargetInput Target = ReadTarget(TargetText, ByDomain, FHosts);
  QString TID = Target.Text;
  FRun.RequestsSent = true;
  bool Stopped = false;
  if (Target.ByDomain) {
    const TTargetStep Resolved = co_await ResolveDomainTask(Target.Text);
    Stopped = Resolved.Aborted;
    if (!Stopped && !Resolved.Value) {
      Status(Resolved.FailureLine);
      End.Line = Resolved.FailureLine;
    }
    if (Resolved.Value) TID = *Resolved.Value;
  }
  std::optional<TTargetStep> Verified;
  if (!Stopped && End.Line.isEmpty()) {
    End.TID = TID;
    Verified = co_await VerifyTargetTask(TID);
    Stopped = Verified->Aborted;
    if (!Stopped && !Verified->Value) End.Line = Verified->FailureLine;
  }
  if (!Stopped && End.Line.isEmpty()) {
    End.OwnerName = *Verified->Value;
    co_await RunSections(UrlComponent(TID), FRun.Kind->ItemLimit);
    Stopped = FState.StopFlag > 0;
  }
  Conclude(End, Stopped);
  FEvents.Ended(End);
  co_return End;
}

void TScanEngine::Conclude(TScanEnd& End, bool Stopped) {
  End.Suspects = FState.SuspectCount;
  End.Trackers = FState.TrackerCount;
  End.UnreadablePages = FRun.UnreadablePages;
  End.ItemsUnexamined = FRun.ItemsUnexamined;
  End.Level = FState.ThreatLevel;
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
  End.ElapsedMs = TickCounter() - FRun.StartTick;
  End.Requests = FHttp != nullptr ? FHttp->Sent() : 0;
  if (Stopped) {
    Status(ScanTexts::Stopped);
    End.Kind = TScanEnd::Stopped;
    End.Line = ScanTexts::Stopped;
    return;
  }
  if (!End.Line.isEmpty()) {
    End.Kind = TScanEnd::Cancelled;
    return;
  }
  End.Kind = TScanEnd::Completed;
  End.Line = ScanTexts::CompletedIn(ElapsedSeconds(End.ElapsedMs, WallClock.DecimalSeparator));
  Status(End.Line);
  SetProgress(FRun.Progress.Maximum);
  if (FRun.AnyResult) FEvents.ResultLine(QString());
  FEvents.ResultLine(ScanTexts::SuspectsFound(FState.SuspectCount));
  FEvents.ResultLine(ScanTexts::TrackersFound(FState.TrackerCount));
  // Findings over pages that were never read are no clean bill of health.
  if (FRun.UnreadablePages > 0) FEvents.ResultLine(ScanTexts::PagesUnread(FRun.UnreadablePages));
  // Nor are findings over posts the classifier failed on.
  if (FRun.ItemsUnexamined > 0)
    FEvents.ResultLine(ScanTexts::ItemsUnexamined(FRun.ItemsUnexamined));
  // Nor is finding nothing where nothing could be looked at.
  End.NothingExamined = FRun.ItemsExamined == 0 &&
                        (FRun.UnreadablePages > 0 || FRun.ItemsUnexamined > 0) &&
                        FState.ThreatLevel == flNothing;
  End.Verdict = End.NothingExamined
                    ? ScanTexts::NothingExamined
                    : VerdictSentence(FState.ThreatLevel,
                                      ShortenForPane(End.OwnerName, ShownOwnerNameLength));
  FEvents.ResultLine(LineBreak + End.Verdict);
}

// The sections ticked once the target is verified start together; each writes to the panes
// only when its turn comes, in the order of the check items, as if each had waited for the
// one before it. A section unticked before its turn aborts its pages at once; one ticked
// (again) before its turn starts afresh and runs when its turn comes; after a Stop no further
// section has a turn. The TID comes as it goes into the sections' URLs (UrlComponent).
QCoro::Task<> TScanEngine::RunSections(QString TID, int32_t ItemLimit) {
  TSectionTurns Turns(
      [this, ItemLimit](TCheckItem Item, TSectionOutput& Output) {
        return std::make_unique<TSectionCrawl>(static_cast<TCrawlHost&>(*this), Output, Item,
                                               ItemLimit, ++FRun.LastGroup);
      },
      TID);
  // The check items are followed while the sections run, and no longer once this frame is gone.
  struct TFollow {
    std::function<void()>& Slot;
    ~TFollow() { Slot = nullptr; }
  } Follow{FRun.FollowCheckItems};
  // One page at a time, a section starts only when its turn comes, as a scan that waits for
  // every page does.
  if (MaxTransfers > 1) {
    Follow.Slot = [&] {
      if (FState.StopFlag == 0) Turns.Follow(IsItemChecked);
    };
    Follow.Slot();
  }
  std::exception_ptr Failure;
  try {
    for (std::size_t I = 0; I < std::size(Sections); ++I) {
      const TCheckItem Item = Sections[I].CheckItem;
      if (FState.StopFlag == 0 && IsItemChecked(Item)) {
        TSectionTurns::TCrawl& Crawl = Turns.Turn(I);
        FEvents.BatchBegins();
        Crawl.Output->GoLive();
        FEvents.BatchEnds();
        co_await *Crawl.Task;
      } else {
        Turns.PassOver(I);
      }
      SectionDone(Item);
    }
  } catch (...) {
    Failure = std::current_exception();
  }
  Follow.Slot = nullptr;
  if (Failure) {
    // The sections that run beside the one that failed are suspended on pages of their own;
    // they end, aborted, before the crawls they run in are destroyed with this frame.
    Abort();
    co_await Turns.AllEnded();
    std::rethrow_exception(Failure);
  }
  // Every coroutine that uses the session is done before the scan goes on.
  co_await Turns.AbortedEnded();
}

void TScanEngine::ScanSection(TCheckItem Item, const QString& TID, int32_t ItemLimit) {
  TSectionOutput Output(true);
  TSectionCrawl Section(*this, Output, Item, ItemLimit, ++FRun.LastGroup);
  RunOnItsOwn([&] { return Section.Run(SectionOf(Item).Crawl, UrlComponent(TID)); });
}
