// TMemberScheduler: several members of a list scanned side by side in one process, their
// reports in the order they started.
#include "cli/MemberScheduler.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QMetaObject>
#include <algorithm>

namespace {

// The page fetch of a scan, counting the pages that arrived (for the progress line).
QCoro::Task<TPageResult> CountedFetch(TPageFetch Fetch, int& Arrived, THttpSession& Session,
                                      QString Url, TQueuePlace Place) {
  TPageResult Page = co_await Fetch(Session, std::move(Url), Place);
  if (Page.Outcome != THttpResult::Aborted) ++Arrived;
  co_return Page;
}

}  // namespace

TMemberPlace::TMemberPlace(const TServiceHosts& Hosts, const TScanEngine& Model, THttpPool& Pool)
    : Engine(Hosts, Events, State.State()) {
  Engine.TickCounter = Model.TickCounter;
  Engine.WallClock = Model.WallClock;
  Engine.HttpLimits = Model.HttpLimits;
  Engine.Classifier = Model.Classifier;
  Engine.SharedTransfers = &Pool;
  Engine.PageFetch = [this, Fetch = Model.PageFetch](THttpSession& Session, QString Url,
                                                     TQueuePlace Place) {
    return CountedFetch(Fetch, PagesArrived, Session, std::move(Url), Place);
  };
  FPause.setSingleShot(true);
}

QCoro::Task<> TMemberPlace::Pause(int Milliseconds) {
  FPause.start(Milliseconds);
  FPausing = true;
  co_await FPause;
  FPausing = false;
}

void TMemberPlace::CutPauseShort() {
  if (FPausing) FPause.start(0);
}

TMemberScheduler::TMemberScheduler(int MembersAtOnce, int Transfers, const TServiceHosts& Hosts,
                                   const TScanEngine& Model, TScanMember Scan, QObject* Parent)
    : QObject(Parent), FScan(std::move(Scan)), FPool(Transfers) {
  for (int I = 0; I < std::max(1, MembersAtOnce); ++I) {
    FPlaces.push_back(std::make_unique<TMemberPlace>(Hosts, Model, FPool));
    FFree.push_back(FPlaces.back().get());
  }
  // The first place is taken first, so that one member at a time always scans in the same one.
  std::reverse(FFree.begin(), FFree.end());
}

TMemberScheduler::~TMemberScheduler() {
  ForEachUnderWay([](TMemberPlace& Place) {
    Place.Engine.Stop(TScanEngine::TStop::AtOnce);
    Place.CutPauseShort();
  });
  auto UnderWay = [this] {
    return std::any_of(FMembers.begin(), FMembers.end(),
                       [](const std::unique_ptr<TMember>& Member) { return !Member->Report; });
  };
  while (UnderWay()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QCoro::Task<> TMemberScheduler::ScanMember(TMember& Member, TTarget Target) {
  TScanReport Report = co_await FScan(*Member.Place, std::move(Target));
  Member.Report = std::move(Report);
  QMetaObject::invokeMethod(this, &TMemberScheduler::MemberEnded, Qt::QueuedConnection);
}

void TMemberScheduler::Start(TTarget Target) {
  Q_ASSERT(HasRoom());
  TMemberPlace* Place = FFree.back();
  FFree.pop_back();
  Place->Target = Target.Text;
  auto Member = std::make_unique<TMember>();
  Member->Place = Place;
  TMember& Started = *Member;
  FMembers.push_back(std::move(Member));
  Started.Scan = ScanMember(Started, std::move(Target));
}

std::optional<TScanReport> TMemberScheduler::TakeReport() {
  if (FMembers.empty() || !FMembers.front()->Report) return std::nullopt;
  std::unique_ptr<TMember> Member = std::move(FMembers.front());
  FMembers.pop_front();
  Member->Place->Target.clear();
  FFree.push_back(Member->Place);
  return std::move(Member->Report);
}

void TMemberScheduler::ForEachUnderWay(const std::function<void(TMemberPlace& Place)>& Each) {
  for (const std::unique_ptr<TMember>& Member : FMembers)
    if (!Member->Report) Each(*Member->Place);
}
