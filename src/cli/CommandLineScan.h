#pragma once

#include <signal.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "cli/MemberScheduler.h"
#include "cli/ProgressLine.h"
#include "cli/ReportOutput.h"
#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"
#include "cli/TargetList.h"
#include "scan/ScanEngine.h"
#include "scan/ScanReport.h"

// The exit statuses of sentavi-scan beyond those of its targets (ExitStatusOf).
enum TExitStatus : int {
  esUsage = 64,          // the command line is wrong
  esDataError = 65,      // a file of reports holds no usable report
  esNoInput = 66,        // a file of reports cannot be read
  esCannotCreate = 73,   // the output file cannot be written, or another run writes to it
  esOutputFailed = 74,   // a report could not be written whole
  esTryAgain = 75,       // stopped after an outage, or members left to scan again (EX_TEMPFAIL)
  esInterrupted = 130,   // Ctrl+C
  esOutputClosed = 141,  // standard output was closed, as a program the closed pipe ends
  esTerminated = 143,    // SIGTERM
};

// What a report says, by the classes of the exit table.
enum TReportClass : int {
  rcNothingFound,  // 0: complete, final, nothing found
  rcFound,         // 1: something found, the scan complete
  rcIncomplete,    // 2: final, but a page could not be read or a post examined
  rcNotScanned,    // 3: not scanned for good: invalid, blocked, or failed after its tries
  rcToRetry,       // 75: to be scanned again: no server, a server's error, no answer, stopped
  ReportClasses
};
TReportClass ClassOf(const TScanReport& Report);
// A class's exit status: 0, 1, 2, 3 or 75 (esTryAgain); a list's is the highest of its reports'.
int ExitStatusOf(TReportClass Class);

// What a run came to, counted for the line that sums it up.
struct TRunSummary {
  std::array<int, ReportClasses> ByClass{};  // reports by class
  int Duplicates = 0;                        // targets listed again, not scanned again
  int ReportedBefore = 0;  // distinct targets the output file reports as done (--resume)
  int NewTries = 0;        // scans tried again after they met no server
  QString Outage;          // the host that did not answer when the run stopped for an outage
  qint64 ElapsedMs = 0;    // from the run's start to its end
};

// The summary on one line: "200 targets reported: 150 nothing found, 40 found, 8 incomplete,
// 2 not scanned, 0 to retry", then what was skipped or tried again, if anything, and the run's
// duration and rate.
QString SummaryLine(const TRunSummary& Summary);

// The next target of a run; none when the list is over.
using TNextTarget = std::function<std::optional<TTarget>()>;

// A run of sentavi-scan: its targets scanned as the list gives them, one after another or
// several side by side (--members-at-once, TMemberScheduler), each report written whole as soon
// as its scan and those of the targets listed before it are over, in the list's order. A
// target that met no server is tried again after growing pauses; when several in a row met
// none, the service is taken to be down and the run stops, the rest of the list unreported.
class TCommandLineScan : public QObject {
  Q_OBJECT

 public:
  TCommandLineScan(TScanOptions Options, TReportOutput& Output, TProgressLine& Progress,
                   QObject* Parent = nullptr);

  // The clocks, limits and classifier that the engine of every member is made with, when a run
  // starts (tests and benchmarks set their own; the other settings come from the options at
  // each target). It scans nothing itself.
  TScanEngine& Engine() { return FEngine; }

  // Scans the targets Next gives, each once (Seen, if given, tells which were met before and
  // how often the output file reports each),
  // and returns the run's exit status: the highest of its reports' (ExitStatusOf), esTryAgain
  // when it stopped after an outage, or esInterrupted, esTerminated, esOutputClosed or
  // esOutputFailed (Error() says why) when the run ended before its last target. Total is the
  // number of targets when known in advance.
  int Run(const TNextTarget& Next, std::optional<int> Total = std::nullopt,
          TSeenTargets* Seen = nullptr);
  int Run(const std::vector<TTarget>& Targets);
  // As Ctrl+C (or SIGTERM, with Signal): every target under way stops as 중지 stops it and is
  // reported stopped, and no further target is scanned.
  void Interrupt(int Signal = SIGINT);
  // Waits in the event loop until Descriptor can be read, writing the reports of the targets
  // that end meanwhile; false when the run was interrupted or ended meanwhile.
  bool WaitForInput(int Descriptor);
  QString Error() const { return FError; }
  const TRunSummary& Summary() const { return FSummary; }

  // New tries of a target that met no server, and the targets in a row that met none after
  // which the run stops.
  static constexpr int NewTries = 3;
  static constexpr int OutageTargets = 3;

 private:
  // A run's start: its counts set to nothing, its progress shown; and its end: the progress
  // taken away, its time taken.
  void Begin(std::optional<int> Total, TSeenTargets* Seen);
  void Finish();
  QCoro::Task<TScanReport> Scan(TMemberPlace& Place, TTarget Target);
  // Scans Target, and again while it meets no server, NewTries times at most.
  QCoro::Task<TScanReport> ScanWithNewTries(TMemberPlace& Place, TTarget Target);
  // Whether Target is to be scanned now; says so when it is skipped as listed again.
  bool ToScan(const TTarget& Target, TSeenTargets* Seen);
  // Writes the reports whose turn has come, in the list's order, and counts them. Called from
  // the event loop whenever a target's scan ends.
  void WriteReports();
  // The run ends before its list does: it was interrupted, an outage stopped it, or a report
  // could not be written.
  bool Ending() const { return FInterrupted || !FSummary.Outage.isEmpty() || FOutputStatus != 0; }
  // After an outage or a report that could not be written: the targets under way give up at
  // once, and go unreported as the rest of the list.
  void EndEarly();
  // Waits in the event loop until some report was written or the run is ending.
  void WaitForReports();
  void Pause(int Milliseconds);
  void Redraw(bool Now = false);
  // The progress as a line of its own, where standard error is no terminal.
  void LogProgress();
  // A line on standard error, the progress line taken away first.
  void Say(const QString& Line);

  TScanOptions FOptions;
  TReportOutput& FOutput;
  TProgressLine& FProgressLine;
  // The model of every member's engine; its events go nowhere.
  TReportEvents FEvents;
  TScanEngine FEngine;
  QJsonObject FProvenance;
  bool FInterrupted = false;
  int FInterruptStatus = esInterrupted;
  QEventLoop* FPauseLoop = nullptr;  // a pause, or the wait for input
  QEventLoop* FWaitLoop = nullptr;   // the wait for reports
  QTimer FRedraw;
  QTimer FLogTimer;
  QElapsedTimer FRunTime;
  TRunProgress FProgress;
  QString FError;
  TRunSummary FSummary;
  // During a run: its members, the highest status of the reports written, the targets in a
  // row that met no server, and esOutputClosed or esOutputFailed once a report could not be
  // written.
  TMemberScheduler* FMembers = nullptr;
  TSeenTargets* FSeen = nullptr;
  int FHighest = 0;
  int FNoServerInARow = 0;
  int FOutputStatus = 0;
};

// The host and port a host setting names, the port written out ("host:80").
QString HostAndPort(const QString& Host);
