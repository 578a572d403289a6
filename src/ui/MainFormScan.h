#pragma once

// The window's part that holds the scan engine, for the window's own files: the header of the
// window names the engine only, so that what the engine declares stays out of its includers.

#include "scan/ScanEngine.h"
#include "scan/ScanEvents.h"
#include "ui/MainForm.h"

// The window as the engine's receiver: both panes and the bar.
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
  TScan(TMainForm& Form, TServiceHosts Hosts) : Events(Form), Engine(std::move(Hosts), Events) {}
  TPaneEvents Events;
  TScanEngine Engine;
};
