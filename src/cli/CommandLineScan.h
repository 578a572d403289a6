#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

#include "cli/ProgressLine.h"
#include "cli/ReportOutput.h"
#include "cli/ScanOptions.h"
#include "cli/ScanReport.h"
#include "cli/TargetList.h"
#include "scan/ScanEngine.h"

// The exit statuses of sentavi-scan beyond those of its targets (0 to 3, ExitStatusOf).
enum TExitStatus : int {
  esUsage = 64,          // the command line is wrong
  esCannotCreate = 73,   // the output file cannot be written
  esOutputFailed = 74,   // a report could not be written whole
  esInterrupted = 130,   // Ctrl+C
  esOutputClosed = 141,  // standard output was closed, as a program the closed pipe ends
};

// A run of sentavi-scan: its targets scanned one after another by one scan engine, each
// report written whole as soon as its scan is over.
class TCommandLineScan : public QObject {
  Q_OBJECT

 public:
  TCommandLineScan(TScanOptions Options, TReportOutput& Output, TProgressLine& Progress,
                   QObject* Parent = nullptr);

  // The engine's clocks and limits (tests and benchmarks set their own; its other settings
  // come from the options at each target).
  TScanEngine& Engine() { return FEngine; }

  // Scans Targets in their order and returns the run's exit status: the highest of its
  // targets', or esInterrupted, esOutputClosed or esOutputFailed (Error() says why) when the
  // run ended before its last target.
  int Run(const std::vector<TTarget>& Targets);
  // As Ctrl+C: the target under way stops as 중지 stops it and is reported stopped, and no
  // further target is scanned.
  void Interrupt();
  QString Error() const { return FError; }

 private:
  TScanReport Scan(const TTarget& Target);
  void Pause();
  void Redraw(bool Now = false);

  TScanOptions FOptions;
  TReportOutput& FOutput;
  TProgressLine& FProgressLine;
  TReportEvents FEvents;
  TScanEngine FEngine;
  bool FInterrupted = false;
  QEventLoop* FPauseLoop = nullptr;
  QTimer FRedraw;
  TRunProgress FProgress;
  int FPagesArrived = 0;
  bool FTargetBegun = false;  // the target on the progress line has begun its scan
  QString FError;
};
