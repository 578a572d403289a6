#pragma once

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "net/HttpPool.h"
#include "net/ServiceHosts.h"
#include "scan/ScanEngine.h"
#include "scan/ScanReport.h"
#include "scan/ScanState.h"

// Where one member is scanned while others are scanned beside it: a scan engine of its own
// with a scan state of its own, the events that gather its report, and the pause its new tries
// wait in. Its sessions draw their transfers from the run's one pool.
struct TMemberPlace {
  TMemberPlace(const TServiceHosts& Hosts, const TScanEngine& Model, THttpPool& Pool);
  TMemberPlace(const TMemberPlace&) = delete;
  TMemberPlace& operator=(const TMemberPlace&) = delete;

  // Waits Milliseconds in the event loop, or until the pause is cut short.
  QCoro::Task<> Pause(int Milliseconds);
  void CutPauseShort();

  TOwnScanState State;
  TReportEvents Events;
  TScanEngine Engine;
  // Of the member's scan under way, for the progress line: the pages that arrived, and whether
  // its engine has begun (its counts are then its own).
  int PagesArrived = 0;
  bool Begun = false;
  // The member's target, while it holds the place.
  QString Target;

 private:
  QTimer FPause;
  bool FPausing = false;
};

// Up to MembersAtOnce members of a list scanned at once in one process, in one thread, their
// transfers drawn from one pool of Transfers in all; a member starts as soon as a place is
// free, whatever the others are doing. Their reports come back in the order the members
// started: a member whose scan ends early keeps its place, its report held in memory, until
// every member started before it has given its report, so that at most MembersAtOnce reports
// are ever held.
//
// Each place's engine is made with the clocks, limits and classifier of Model (what tests and
// benchmarks set), read when the scheduler is made.
class TMemberScheduler : public QObject {
  Q_OBJECT

 public:
  // Scans one member in its place, to its report; called when the member starts.
  using TScanMember = std::function<QCoro::Task<TScanReport>(TMemberPlace& Place, TTarget Target)>;

  TMemberScheduler(int MembersAtOnce, int Transfers, const TServiceHosts& Hosts,
                   const TScanEngine& Model, TScanMember Scan, QObject* Parent = nullptr);
  // Stops every member under way at once and waits in the event loop for their ends: nothing
  // of a scan outlives its place.
  ~TMemberScheduler() override;
  TMemberScheduler(const TMemberScheduler&) = delete;
  TMemberScheduler& operator=(const TMemberScheduler&) = delete;

  // A place is free for a member to start.
  bool HasRoom() const { return !FFree.empty(); }
  // Some member holds a place: its scan is under way, or its report not yet taken.
  bool Busy() const { return !FMembers.empty(); }
  // Starts Target's scan in a free place (HasRoom).
  void Start(TTarget Target);
  // The report of the earliest started member that still holds a place, once its scan is
  // over; the place is free again.
  std::optional<TScanReport> TakeReport();
  // Each place whose member's scan is under way, in the order the members started.
  void ForEachUnderWay(const std::function<void(TMemberPlace& Place)>& Each);
  // The most transfers the pool ran at once.
  int MostRunningAtOnce() const { return FPool.MostRunningAtOnce(); }

 signals:
  // A member's scan is over. Emitted from the event loop, never from inside a scan.
  void MemberEnded();

 private:
  struct TMember {
    TMemberPlace* Place = nullptr;
    std::optional<TScanReport> Report;  // once the scan is over
    std::optional<QCoro::Task<>> Scan;
  };
  QCoro::Task<> ScanMember(TMember& Member, TTarget Target);

  TScanMember FScan;
  // Goes after the places, whose sessions draw on it.
  THttpPool FPool;
  std::vector<std::unique_ptr<TMemberPlace>> FPlaces;
  std::vector<TMemberPlace*> FFree;
  std::deque<std::unique_ptr<TMember>> FMembers;  // in the order they started
};
