#pragma once

// The window's part that holds the scan engine, for the window's own files: the header of the
// window names the engine only, so that what the engine declares stays out of its includers.

#include "scan/ScanEngine.h"
#include "scan/ScanEvents.h"
#include "scan/ScanReport.h"
#include "ui/MainForm.h"

// The window as the engine's receiver: both panes and the bar, and the scan's report, which
// the same events write as they write sentavi-scan's.
class TMainForm::TPaneEvents : public TScanEvents {
 public:
  explicit TPaneEvents(TMainForm& Form) : FForm(Form) {}
  void StatusLine(const QString& Text, const QDateTime& When) override;
  void ResultLine(const QString& Text) override;
  void Finding(const TScanFinding& Finding) override;
  void PageUnreadable(const TUnreadablePage& Page) override;
  void Progress(int Value, int Maximum) override;
  void Ended(const TScanEnd& End) override;
  void TargetPageAwaited(bool Awaited) override;
  void BatchBegins() override;
  void BatchEnds() override;

 private:
  TMainForm& FForm;
};

struct TMainForm::TScan {
  TScan(TMainForm& Form, TServiceHosts Hosts)
      : Hosts(Hosts), Events(Form), Engine(std::move(Hosts), Events) {}
  const TServiceHosts Hosts;
  TPaneEvents Events;
  TScanEngine Engine;
  // The report of the last scan; Kept once that scan has ended (ResultKeeping.cpp).
  TReportEvents ReportEvents;
  TScanReport Report;
  bool Kept = false;
  // The pages the report's scan fetched at once, for its provenance, which is made only when
  // the report is saved: the lists' digests need not hold up the start of a scan.
  int ReportTransfers = 0;
};
