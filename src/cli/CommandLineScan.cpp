// The run of sentavi-scan: each target's scan, the engine run without a window, its events
// gathered into a report, the reports written in the list's order, what each says for the exit
// status, and the summary of the run.
#include "cli/CommandLineScan.h"

#include <poll.h>

#include <QCoreApplication>
#include <QRegularExpression>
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
  FLogTimer.setInterval(static_cast<int>(std::min<qint64>(qint64{FOptions.ProgressIntervalS} * 1000,
                                                          std::numeric_limits<int>::max())));
  connect(&FLogTimer, &QTimer::timeout, this, [this] { LogProgress(); });
}

TReportClass ClassOf(const TScanReport& Report) {
  switch (StateOf(Report)) {
    case TReportState::ToRetry:
      return rcToRetry;
    case TReportState::Failed:
      return rcNotScanned;
    case TReportState::Final:
      break;
  }
  const TScanEnd& End = Report.End;
  if (End.Kind != TScanEnd::Completed) return rcNotScanned;
  // "Found" promises a complete scan; one that missed pages or posts may have missed more.
  if (End.UnreadablePages > 0 || End.ItemsUnexamined > 0) return rcIncomplete;
  return End.Suspects > 0 || End.Trackers > 0 ? rcFound : rcNothingFound;
}

int ExitStatusOf(TReportClass Class) { return Class == rcToRetry ? esTryAgain : int(Class); }

QString HostAndPort(const QString& Host) {
  static const QRegularExpression Port(QStringLiteral(":[0-9]+$"));
  return Port.match(Host).hasMatch() ? Host : Host + QStringLiteral(":80");
}

QString SummaryLine(const TRunSummary& Summary) {
  const std::array<int, ReportClasses>& By = Summary.ByClass;
  int Targets = 0;
  for (const int Count : By) Targets += Count;
  QString Line = QStringLiteral(
                     "%1 target%2 reported: %3 nothing found, %4 found, %5 incomplete, "
                     "%6 not scanned, %7 to retry")
                     .arg(Targets)
                     .arg(Targets == 1 ? QString() : QStringLiteral("s"))
                     .arg(By[rcNothingFound])
                     .arg(By[rcFound])
                     .arg(By[rcIncomplete])
                     .arg(By[rcNotScanned])
                     .arg(By[rcToRetry]);
  if (Summary.ReportedBefore > 0)
    Line += QStringLiteral("; %1 already reported").arg(Summary.ReportedBefore);
  if (Summary.Duplicates > 0)
    Line += QStringLiteral("; %1 listed again, skipped").arg(Summary.Duplicates);
  if (Summary.NewTries > 0) Line += QStringLiteral("; %1 new tries").arg(Summary.NewTries);
  if (!Summary.Outage.isEmpty())
    Line += QStringLiteral("; stopped: no server at %1, the rest not reported").arg(Summary.Outage);
  Line += QStringLiteral("; ") + DurationText(Summary.ElapsedMs);
  if (Targets > 0 && Summary.ElapsedMs > 0)
    Line += QStringLiteral(", %1 per minute").arg(RateText(Targets, Summary.ElapsedMs));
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

void TCommandLineScan::Begin(std::optional<int> Total, TSeenTargets* Seen) {
  FProgress = {};
  FProgress.Total = Total.value_or(-1);
  FSummary = {};
  FHighest = 0;
  FNoServerInARow = 0;
  FOutputStatus = 0;
  FSeen = Seen;
  FRunTime.start();
  if (FProgressLine.Shown()) {
    FRedraw.start();
  } else if (!FOptions.Quiet && FOptions.ProgressIntervalS > 0) {
    FLogTimer.start();
  }
}

void TCommandLineScan::Finish() {
  FRedraw.stop();
  FLogTimer.stop();
  FProgressLine.Clear();
  FSummary.ElapsedMs = FRunTime.elapsed();
  FSeen = nullptr;
}

int TCommandLineScan::Run(const TNextTarget& Next, std::optional<int> Total, TSeenTargets* Seen) {
  Begin(Total, Seen);
  // However the run ends, the progress line is gone and the terminal free for what follows.
  struct TFinished {
    TCommandLineScan& Run;
    ~TFinished() { Run.Finish(); }
  } Finished{*this};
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
  if (FInterrupted) return FInterruptStatus;
  return FSummary.Outage.isEmpty() ? FHighest : esTryAgain;
}

void TCommandLineScan::WriteReports() {
  if (FMembers == nullptr) return;
  while (std::optional<TScanReport> Report = FMembers->TakeReport()) {
    if (!FSummary.Outage.isEmpty() || FOutputStatus != 0) continue;
    FProgressLine.Clear();
    const TReportOutput::TResult Written = FOutput.Write(FOptions.Format->Report(*Report));
    if (Written != TReportOutput::Written) {
      if (Written == TReportOutput::Failed) FError = FOutput.Error();
      FOutputStatus = Written == TReportOutput::Closed ? esOutputClosed : esOutputFailed;
      EndEarly();
      continue;
    }
    const TReportClass Class = ClassOf(*Report);
    ++FSummary.ByClass[Class];
    FHighest = std::max(FHighest, ExitStatusOf(Class));
    ++FProgress.Done;
    FNoServerInARow = Report->NoAnswerFrom.isEmpty() ? 0 : FNoServerInARow + 1;
    if (FNoServerInARow == OutageTargets && !FInterrupted) {
      FSummary.Outage = Report->NoAnswerFrom;
      Say(QStringLiteral("%1 targets in a row met no server at %2: the run stops here, and the "
                         "rest of the list is not reported (--resume scans it later)")
              .arg(OutageTargets)
              .arg(Report->NoAnswerFrom));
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
    if (Report.NoAnswerFrom.isEmpty() || Try == NewTries || Ending()) co_return Report;
    // Growing pauses: an outage of a few seconds costs a few seconds, a longer one few tries.
    const qint64 Wait = qint64{FOptions.RetryPauseMs} << Try;
    Say(QStringLiteral("%1: no server at %2; trying again in %3 s (%4 of %5)")
            .arg(Target.Text, Report.NoAnswerFrom)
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
  Report.Tries = (FSeen != nullptr ? FSeen->ReportsBefore(Target) : 0) + 1;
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
  if (Report.End.Line == ScanTexts::Unreachable) {
    // The TID is set once the main site has turned a domain into it: the mini-homepage host is
    // asked from then on.
    Report.NoAnswerFrom =
        HostAndPort(Report.End.TID.isEmpty() ? FOptions.Hosts.MainSite : FOptions.Hosts.MiniHome);
  }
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
  FProgress.ElapsedMs = FRunTime.elapsed();
  FProgressLine.Show(FProgress, Now);
}

void TCommandLineScan::LogProgress() {
  FProgress.ElapsedMs = FRunTime.elapsed();
  Say(TProgressLine::LogLineFor(FProgress));
}
