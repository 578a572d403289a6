#include "cli/CommandLineScan.h"

#include <QCoreApplication>
#include <algorithm>

#include "scan/RunToEnd.h"
#include "scan/ScanState.h"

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
      FEngine(FOptions.Hosts, FEvents) {
  FEngine.PageFetch = [this, Fetch = FEngine.PageFetch](THttpSession& Session, QString Url,
                                                        TQueuePlace Place) {
    return CountedFetch(Fetch, FPagesArrived, Session, std::move(Url), Place);
  };
  FRedraw.setInterval(TProgressLine::RedrawInterval);
  connect(&FRedraw, &QTimer::timeout, this, [this] { Redraw(); });
}

int TCommandLineScan::Run(const std::vector<TTarget>& Targets) {
  int Highest = 0;
  FProgress = {};
  FProgress.Total = static_cast<int>(Targets.size());
  if (FProgressLine.Shown()) FRedraw.start();
  // However the run ends, the progress line is gone and the terminal free for what follows.
  struct TDrawnUntilEnd {
    TCommandLineScan& Run;
    ~TDrawnUntilEnd() {
      Run.FRedraw.stop();
      Run.FProgressLine.Clear();
    }
  } DrawnUntilEnd{*this};
  bool AnySent = false;
  for (const TTarget& Target : Targets) {
    if (FInterrupted) break;
    const bool GoesOut = TargetProblem(Target).isEmpty();
    // The pause spares the service, so it lies only between two targets that ask it something.
    if (GoesOut && AnySent && FOptions.PauseMs > 0) {
      Pause();
      if (FInterrupted) break;
    }
    AnySent = AnySent || GoesOut;
    FProgress.Target = Target.Text;
    FPagesArrived = 0;
    FTargetBegun = false;
    Redraw(true);
    const TScanReport Report = Scan(Target);
    FProgressLine.Clear();
    const TReportOutput::TResult Written = FOutput.Write(
        FOptions.Format == TReportFormat::Jsonl ? JsonlReport(Report) : TextReport(Report));
    if (Written == TReportOutput::Closed) return esOutputClosed;
    if (Written == TReportOutput::Failed) {
      FError = FOutput.Error();
      return esOutputFailed;
    }
    Highest = std::max(Highest, ExitStatusOf(Report.End));
    ++FProgress.Done;
  }
  return FInterrupted ? static_cast<int>(esInterrupted) : Highest;
}

TScanReport TCommandLineScan::Scan(const TTarget& Target) {
  TScanReport Report;
  Report.Target = Target;
  Report.Kind = FOptions.Kind;
  Report.Items = FOptions.Items;
  Report.Start = FEngine.WallClock.Now();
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
  return Report;
}

void TCommandLineScan::Interrupt() {
  FInterrupted = true;
  if (FEngine.Scanning()) FEngine.Stop();
  if (FPauseLoop != nullptr) FPauseLoop->quit();
}

void TCommandLineScan::Pause() {
  QEventLoop Loop;
  QTimer::singleShot(FOptions.PauseMs, &Loop, &QEventLoop::quit);
  FPauseLoop = &Loop;
  Loop.exec();
  FPauseLoop = nullptr;
}

void TCommandLineScan::Redraw(bool Now) {
  if (!FProgressLine.Shown()) return;
  FProgress.Pages = FPagesArrived;
  // Until its scan begins, the engine's count is the target before's.
  FProgress.Items = FTargetBegun ? FEngine.ItemsExamined() : 0;
  FProgressLine.Show(FProgress, Now);
}
