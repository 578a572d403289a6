#pragma once

#include <QList>
#include <array>
#include <chrono>
#include <functional>

#include "loopback/LoopbackService.h"
#include "scan/ScanChoices.h"
#include "scan/ScanEngine.h"
#include "support/ExpectedTexts.h"
#include "support/QtPrinters.h"
#include "support/RecordingEvents.h"
#include "support/ScanPanes.h"
#include "support/ScanWindow.h"

// The scan engine on its own, pointed at loopback services of its own, with the fixed clock and
// a tick counter that lets no time pass, its events recorded: a scan as the window runs it,
// for the tests where the window adds nothing. Every check item is ticked and the standard kind
// chosen, as in a new window, until a test chooses others.
class TEngineScan : public TScanPanes {
 public:
  explicit TEngineScan(const TScanWindowSetup& Setup = {});

  // Ticks exactly these check items (read as the window's are, before each part of the scan).
  void Tick(const QList<TCheckItem>& Items);
  // Ticks or unticks one item, during a scan too, as a click in the window's list does.
  void SetTicked(TCheckItem Item, bool Ticked);
  void SetKind(TScanKindIndex Kind) { FKind = Kind; }
  // Scans Target, a TID or a personal domain, as a click on Start does, to its end.
  void Start(const QString& Target, bool Domain = false);
  // Runs Function at the scan's first processing point, after the start line.
  void AtFirstProcessingPoint(std::function<void()> Function);
  // Stops the scan at the next processing point, as a click on Stop posted beforehand does.
  void PostStop();
  // As TScanWindow's: the scan must be over within Bound, or it is stopped and fails the test.
  bool StartAndEndWithin(std::chrono::milliseconds Bound, const QString& Target,
                         bool Domain = false);

  QString Progress() const override { return Events.Progress(); }
  QString Result() const override { return Events.Result(); }

  // The engine is at rest: no scan, and no session.
  void ExpectIdle() const;

  TLoopbackService MiniHome;
  TLoopbackService MainSite;             // asked nothing unless SeparateMainSite
  TLoopbackService& Service = MiniHome;  // the one service, where it plays both hosts
  TRecordingEvents Events;
  TScanEngine Engine;

 private:
  std::array<bool, CheckItems.size()> FTicked;
  TScanKindIndex FKind = skStandard;
};
