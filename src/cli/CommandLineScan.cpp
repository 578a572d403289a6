// A run of sentavi-scan: each target's scan by the engine without a window, its events gathered
// into a report, what the report says for the exit status, and the summary of the run.
#include "cli/CommandLineScan.h"

#include <poll.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <limits>

#include "cli/Provenance.h"
#include "scan/RunToEnd.h"
#include "scan/ScanState.h"
#include "scan/ScanTexts.h"

namespace {

// The page fetch of a scan, counting the pages that arrived (for the progress line).
QCoro::Task<TPageResult> CountedFetch(TPageFetch Fetch, int& Arrived, THttpSession& Session,
                                      QString Url, TQueuePlace Place) {
  TPageResult Page = co_await Fetch(Session, std::move(Url), Place);
  if (Page.Outcome != THttpResult::Aborted) ++Arrived;
  co_return Page;
}

}  // namespace

TCommandLineScan::TCommandLineScan(TScanOptions Options, TReportOutput& Output,
                                   TProgressLine& Progress, QObject* Parent)
    : QObject(Parent),
      FOptions(std::move(Options)),
      FOutput(Output),
      FProgressLine(Progress),
      FEngine(FOptions.Hosts, FEvents),
      FProvenance(Provenance(FOptions)) {
  FEngine.PageFetch = [this, Fetch = FEngine.PageFetch](THttpSession& Session, QString Url,
                                                        TQueuePlace Place) {
    return CountedFetch(Fetch, FPagesArrived, Session, std::move(Url), Place);
  };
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

int TCommandLineScan::Run(const TNextTarget& Next, std::optional<int> Total, TSeenTargets* Seen) {
  int Highest = 0;
  FProgress = {};
  FProgress.Total = Total.value_or(-1);
  FSummary = {};
  FSeen = Seen;
  FRunTime.start();
  if (FProgressLine.Shown()) {
    FRedraw.start();
  } else if (!FOptions.Quiet && FOptions.ProgressIntervalS > 0) {
    FLogTimer.start();
  }
  // However the run ends, the progress line is gone and the terminal free for what follows.
  struct TDrawnUntilEnd {
    TCommandLineScan& Run;
    ~TDrawnUntilEnd() {
      Run.FRedraw.stop();
      Run.FLogTimer.stop();
      Run.FProgressLine.Clear();
      Run.FSummary.ElapsedMs = Run.FRunTime.elapsed();
      Run.FSeen = nullptr;
    }
  } DrawnUntilEnd{*this};
  bool AnySent = false;
  int NoServerInARow = 0;
  while (!FInterrupted) {
    const std::optional<TTarget> Listed = Next();
    if (!Listed || FInterrupted) break;
    const TTarget& Target = *Listed;
    if (!ToScan(Target, Seen)) {
      // A total known in advance counts the targets to report, not those passed over.
      if (FProgress.Total > 0) --FProgress.Total;
      continue;
    }
    const bool GoesOut = TargetProblem(Target).isEmpty();
    // The pause spares the service, so it lies only between two targets that ask it something.
    if (GoesOut && AnySent && FOptions.PauseMs > 0) {
      Pause(FOptions.PauseMs);
      if (FInterrupted) break;
    }
    AnySent = AnySent || GoesOut;
    FProgress.Target = Target.Text;
    const TScanReport Report = ScanWithNewTries(Target);
    FProgressLine.Clear();
    const TReportOutput::TResult Written = FOutput.Write(FOptions.Format->Report(Report));
    if (Written == TReportOutput::Closed) return esOutputClosed;
    if (Written == TReportOutput::Failed) {
      FError = FOutput.Error();
      return esOutputFailed;
    }
    const TReportClass Class = ClassOf(Report);
    ++FSummary.ByClass[Class];
    Highest = std::max(Highest, ExitStatusOf(Class));
    ++FProgress.Done;
    NoServerInARow = Report.NoAnswerFrom.isEmpty() ? 0 : NoServerInARow + 1;
    if (NoServerInARow == OutageTargets && !FInterrupted) {
      FSummary.Outage = Report.NoAnswerFrom;
      Say(QStringLiteral("%1 targets in a row met no server at %2: the run stops here, and the "
                         "rest of the list is not reported (--resume scans it later)")
              .arg(OutageTargets)
              .arg(Report.NoAnswerFrom));
      return FInterrupted ? FInterruptStatus : esTryAgain;
    }
  }
  return FInterrupted ? FInterruptStatus : Highest;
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

TScanReport TCommandLineScan::ScanWithNewTries(const TTarget& Target) {
  for (int Try = 0;; ++Try) {
    FPagesArrived = 0;
    FTargetBegun = false;
    Redraw(true);
    TScanReport Report = Scan(Target);
    if (Report.NoAnswerFrom.isEmpty() || Try == NewTries || FInterrupted) return Report;
    // Growing pauses: an outage of a few seconds costs a few seconds, a longer one few tries.
    const qint64 Wait = qint64{FOptions.RetryPauseMs} << Try;
    Say(QStringLiteral("%1: no server at %2; trying again in %3 s (%4 of %5)")
            .arg(Target.Text, Report.NoAnswerFrom)
            .arg(QString::number(static_cast<double>(Wait) / 1000.0, 'g', 9))
            .arg(Try + 1)
            .arg(NewTries));
    ++FSummary.NewTries;
    Pause(static_cast<int>(std::min<qint64>(Wait, std::numeric_limits<int>::max())));
    if (FInterrupted) return Report;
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
  while (!FInterrupted && poll(&Ready, 1, 0) == 0) {
    QSocketNotifier Readable(Descriptor, QSocketNotifier::Read);
    QEventLoop Loop;
    connect(&Readable, &QSocketNotifier::activated, &Loop, &QEventLoop::quit);
    FPauseLoop = &Loop;
    Loop.exec();
    FPauseLoop = nullptr;
  }
  return !FInterrupted;
}

TScanReport TCommandLineScan::Scan(const TTarget& Target) {
  TScanReport Report;
  Report.Target = Target;
  Report.Kind = FOptions.Kind;
  Report.Items = FOptions.Items;
  Report.Start = FEngine.WallClock.Now();
  Report.Provenance = FProvenance;
  Report.Tries = (FSeen != nullptr ? FSeen->ReportsBefore(Target) : 0) + 1;
  if (const QString Refused = TargetProblem(Target); !Refused.isEmpty()) {
    Report.Status.AddLine(TimeStamp(FEngine.WallClock, Report.Start) + Refused);
    Report.End.Kind = TScanEnd::Cancelled;
    Report.End.Line = Refused;
    return Report;
  }
  FEvents.WriteInto(&Report, FEngine.WallClock);
  FEngine.MaxTransfers = FOptions.Transfers;
  FEngine.IsItemChecked = [Items = FOptions.Items](TCheckItem Item) { return Items[Item]; };
  FEngine.Begin(*FOptions.Kind);
  FTargetBegun = true;
  // As the window does between its start line and the first request: a Ctrl+C handled here
  // still lets the target be verified.
  QCoreApplication::processEvents();
  Report.End = RunToEnd(FEngine.Run(Target.Text, Target.ByDomain),
                        [this] { FEngine.Stop(TScanEngine::TStop::AtOnce); });
  FEngine.End();
  FEvents.WriteInto(nullptr);
  if (Report.End.Line == ScanTexts::Unreachable) {
    // The TID is set once the main site has turned a domain into it: the mini-homepage host is
    // asked from then on.
    Report.NoAnswerFrom =
        HostAndPort(Report.End.TID.isEmpty() ? FOptions.Hosts.MainSite : FOptions.Hosts.MiniHome);
  }
  return Report;
}

void TCommandLineScan::Interrupt(int Signal) {
  if (!FInterrupted) FInterruptStatus = 128 + Signal;
  FInterrupted = true;
  if (FEngine.Scanning()) FEngine.Stop();
  if (FPauseLoop != nullptr) FPauseLoop->quit();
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
  FProgress.Pages = FPagesArrived;
  // Until its scan begins, the engine's count is the target before's.
  FProgress.Items = FTargetBegun ? FEngine.ItemsExamined() : 0;
  FProgress.ElapsedMs = FRunTime.elapsed();
  FProgressLine.Show(FProgress, Now);
}

void TCommandLineScan::LogProgress() {
  FProgress.ElapsedMs = FRunTime.elapsed();
  Say(TProgressLine::LogLineFor(FProgress));
}
