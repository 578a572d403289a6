// The run of sentavi-scan: each target's scan, the engine run without a window, its events
// gathered into a report, and the reports written in the list's order.
#include "cli/CommandLineScan.h"

#include <poll.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "cli/Provenance.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"

TCommandLineScan::TCommandLineScan(TScanOptions Options, TReportOutput& Output,
                                   TProgressLine& Progress, QObject* Parent)
    : QObject(Parent),
      FOptions(std::move(Options)),
      FOutput(Output),
      FProgressLine(Progress),
      FEngine(FOptions.Hosts, FEvents),
      FProvenance(Provenance(FOptions)) {
  FRedraw.setInterval(TProgressLine::RedrawInterval);
  connect(&FRedraw, &QTimer::timeout, this, [this] { Redraw(); });
}

int ExitStatusOf(const TScanEnd& End) {
  if (End.Kind == TScanEnd::Cancelled) return 3;
  if (End.Suspects > 0 || End.Trackers > 0) return 1;
  if (End.Kind == TScanEnd::Completed && End.UnreadablePages == 0 && End.ItemsUnexamined == 0)
    return 0;
  return 2;
}

QString SummaryLine(const TRunSummary& Summary) {
  const std::array<int, 4>& By = Summary.ByStatus;
  const int Targets = By[0] + By[1] + By[2] + By[3];
  QString Line = QStringLiteral(
                     "%1 target%2 reported: %3 nothing found, %4 found, %5 incomplete, "
                     "%6 not scanned")
                     .arg(Targets)
                     .arg(Targets == 1 ? QString() : QStringLiteral("s"))
                     .arg(By[0])
                     .arg(By[1])
                     .arg(By[2])
                     .arg(By[3]);
  if (Summary.ReportedBefore > 0)
    Line += QStringLiteral("; %1 already reported").arg(Summary.ReportedBefore);
  if (Summary.Duplicates > 0)
    Line += QStringLiteral("; %1 listed again, skipped").arg(Summary.Duplicates);
  if (Summary.NewTries > 0) Line += QStringLiteral("; %1 new tries").arg(Summary.NewTries);
  if (Summary.Outage) Line += QStringLiteral("; stopped: no server, the rest not reported");
  return Line;
}

int TCommandLineScan::Run(const std::vector<TTarget>& Targets) {
  size_t Next = 0;
  return Run(
      [&]() -> std::optional<TTarget> {
        if (Next == Targets.size()) return std::nullopt;
        return Targets[Next++];
      },
      static_cast<int>(Targets.size()));
}

int TCommandLineScan::Run(const TNextTarget& Next, std::optional<int> Total, TSeenTargets* Seen) {
  FProgress = {};
  FProgress.Total = Total.value_or(-1);
  FSummary = {};
  FHighest = 0;
  FNoServerInARow = 0;
  FOutputStatus = 0;
  if (FProgressLine.Shown()) FRedraw.start();
  // However the run ends, the progress line is gone and the terminal free for what follows.
  struct TDrawnUntilEnd {
    TCommandLineScan& Run;
    ~TDrawnUntilEnd() {
      Run.FRedraw.stop();
      Run.FProgressLine.Clear();
    }
  } DrawnUntilEnd{*this};
  TMemberScheduler Members(FOptions.MembersAtOnce, FOptions.Transfers, FOptions.Hosts, FEngine,
                           [this](TMemberPlace& Place, TTarget Target) {
                             return ScanWithNewTries(Place, std::move(Target));
                           });
  connect(&Members, &TMemberScheduler::MemberEnded, this, &TCommandLineScan::WriteReports);
  FMembers = &Members;
  bool AnySent = false;
  while (!Ending()) {
    // A target starts as soon as a place is free, whatever the others are doing.
    if (!Members.HasRoom()) {
      WaitForReports();
      continue;
    }
    const std::optional<TTarget> Listed = Next();
    if (!Listed || Ending()) break;
    const TTarget& Target = *Listed;
    if (!ToScan(Target, Seen)) {
      // A total known in advance counts the targets to report, not those passed over.
      if (FProgress.Total > 0) --FProgress.Total;
      continue;
    }
    const bool GoesOut = TargetProblem(Target).isEmpty();
    // The pause spares the service, so it lies only between the starts of two targets that
    // ask it something.
    if (GoesOut && AnySent && FOptions.PauseMs > 0) {
      Pause(FOptions.PauseMs);
      if (Ending()) break;
    }
    AnySent = AnySent || GoesOut;
    Members.Start(Target);
  }
  // What is under way comes to its end: reported (stopped, after an interrupt), or given up
  // unreported after an outage or a report that could not be written.
  while (Members.Busy()) WaitForReports();
  FMembers = nullptr;
  if (FOutputStatus != 0) return FOutputStatus;
  return FInterrupted ? FInterruptStatus : FHighest;
}

void TCommandLineScan::WriteReports() {
  if (FMembers == nullptr) return;
  while (std::optional<TScanReport> Report = FMembers->TakeReport()) {
    if (FSummary.Outage || FOutputStatus != 0) continue;
    FProgressLine.Clear();
    const TReportOutput::TResult Written = FOutput.Write(FOptions.Format->Report(*Report));
    if (Written != TReportOutput::Written) {
      if (Written == TReportOutput::Failed) FError = FOutput.Error();
      FOutputStatus = Written == TReportOutput::Closed ? esOutputClosed : esOutputFailed;
      EndEarly();
      continue;
    }
    const int Status = ExitStatusOf(Report->End);
    ++FSummary.ByStatus[Status];
    FHighest = std::max(FHighest, Status);
    ++FProgress.Done;
    FNoServerInARow = Report->End.Line == ScanTexts::Unreachable ? FNoServerInARow + 1 : 0;
    if (FNoServerInARow == OutageTargets && !FInterrupted) {
      FSummary.Outage = true;
      Say(QStringLiteral("%1 targets in a row met no server: the run stops here, and the rest of "
                         "the list is not reported (--resume scans it later)")
              .arg(OutageTargets));
      EndEarly();
    }
  }
  if (FWaitLoop != nullptr) FWaitLoop->quit();
}

void TCommandLineScan::EndEarly() {
  FMembers->ForEachUnderWay([](TMemberPlace& Place) {
    Place.Engine.Stop(TScanEngine::TStop::AtOnce);
    Place.CutPauseShort();
  });
  if (FPauseLoop != nullptr) FPauseLoop->quit();
}

void TCommandLineScan::WaitForReports() {
  QEventLoop Loop;
  FWaitLoop = &Loop;
  Loop.exec();
  FWaitLoop = nullptr;
}

bool TCommandLineScan::ToScan(const TTarget& Target, TSeenTargets* Seen) {
  if (Seen == nullptr) return true;
  switch (Seen->Meet(Target)) {
    case TSeenTargets::New:
      return true;
    case TSeenTargets::ReportedBefore:
      ++FSummary.ReportedBefore;
      return false;
    case TSeenTargets::Again:
      Say(QStringLiteral("%1 is listed again: scanned once only").arg(Target.Text));
      break;
    case TSeenTargets::AgainAndAgain:
      break;
  }
  ++FSummary.Duplicates;
  return false;
}

QCoro::Task<TScanReport> TCommandLineScan::ScanWithNewTries(TMemberPlace& Place, TTarget Target) {
  for (int Try = 0;; ++Try) {
    Place.PagesArrived = 0;
    Place.Begun = false;
    Redraw(true);
    TScanReport Report = co_await Scan(Place, Target);
    if (Report.End.Line != ScanTexts::Unreachable || Try == NewTries || Ending()) co_return Report;
    // Growing pauses: an outage of a few seconds costs a few seconds, a longer one few tries.
    const qint64 Wait = qint64{FOptions.RetryPauseMs} << Try;
    Say(QStringLiteral("%1: no server; trying again in %2 s (%3 of %4)")
            .arg(Target.Text)
            .arg(QString::number(static_cast<double>(Wait) / 1000.0, 'g', 9))
            .arg(Try + 1)
            .arg(NewTries));
    ++FSummary.NewTries;
    co_await Place.Pause(static_cast<int>(std::min<qint64>(Wait, std::numeric_limits<int>::max())));
    if (Ending()) co_return Report;
  }
}

void TCommandLineScan::Say(const QString& Line) {
  FProgressLine.Clear();
  // A line may name a target as the list gave it, refused ones included: the terminal never
  // gets their controls.
  std::fprintf(stderr, "sentavi-scan: %s\n", Printable(Line).toLocal8Bit().constData());
  std::fflush(stderr);
}

bool TCommandLineScan::WaitForInput(int Descriptor) {
  pollfd Ready = {Descriptor, POLLIN, 0};
  while (!Ending() && poll(&Ready, 1, 0) == 0) {
    QSocketNotifier Readable(Descriptor, QSocketNotifier::Read);
    QEventLoop Loop;
    connect(&Readable, &QSocketNotifier::activated, &Loop, &QEventLoop::quit);
    FPauseLoop = &Loop;
    Loop.exec();
    FPauseLoop = nullptr;
  }
  return !Ending();
}

QCoro::Task<TScanReport> TCommandLineScan::Scan(TMemberPlace& Place, TTarget Target) {
  TScanEngine& Engine = Place.Engine;
  TScanReport Report;
  Report.Target = Target;
  Report.Kind = FOptions.Kind;
  Report.Items = FOptions.Items;
  Report.Start = Engine.WallClock.Now();
  Report.Provenance = FProvenance;
  if (const QString Refused = TargetProblem(Target); !Refused.isEmpty()) {
    Report.Status.AddLine(TimeStamp(Engine.WallClock, Report.Start) + Refused);
    Report.End.Kind = TScanEnd::Cancelled;
    Report.End.Line = Refused;
    co_return Report;
  }
  Place.Events.WriteInto(&Report, Engine.WallClock);
  Engine.MaxTransfers = std::min(FOptions.Transfers, MostTransfersOfAMember);
  Engine.IsItemChecked = [Items = FOptions.Items](TCheckItem Item) { return Items[Item]; };
  Engine.Begin(*FOptions.Kind);
  Place.Begun = true;
  // As the window lets its events through between its start line and the first request: a
  // Ctrl+C handled here still lets the target be verified.
  co_await Place.Pause(0);
  Report.End = co_await Engine.Run(Target.Text, Target.ByDomain);
  Engine.End();
  Place.Events.WriteInto(nullptr);
  co_return Report;
}

void TCommandLineScan::Interrupt(int Signal) {
  if (!FInterrupted) FInterruptStatus = 128 + Signal;
  FInterrupted = true;
  if (FMembers != nullptr) {
    FMembers->ForEachUnderWay([](TMemberPlace& Place) {
      if (Place.Engine.Scanning()) Place.Engine.Stop();
      Place.CutPauseShort();
    });
  }
  if (FPauseLoop != nullptr) FPauseLoop->quit();
  if (FWaitLoop != nullptr) FWaitLoop->quit();
}

void TCommandLineScan::Pause(int Milliseconds) {
  QEventLoop Loop;
  QTimer::singleShot(Milliseconds, &Loop, &QEventLoop::quit);
  FPauseLoop = &Loop;
  Loop.exec();
  FPauseLoop = nullptr;
}

void TCommandLineScan::Redraw(bool Now) {
  if (!FProgressLine.Shown()) return;
  QStringList Targets;
  FProgress.Pages = 0;
  FProgress.Items = 0;
  if (FMembers != nullptr) {
    FMembers->ForEachUnderWay([&](TMemberPlace& Place) {
      Targets << Place.Target;
      FProgress.Pages += Place.PagesArrived;
      // Until its scan begins, an engine's count is the target before's.
      if (Place.Begun) FProgress.Items += Place.Engine.ItemsExamined();
    });
  }
  FProgress.Target = Targets.join(QStringLiteral(", "));
  FProgressLine.Show(FProgress, Now);
}
