#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "scan/Clock.h"
#include "scan/PaneText.h"
#include "scan/ScanEvents.h"

// A receiver of the engine's events that keeps them all for a test: both panes as the window
// writes them (each status line stamped with the time its event happened), and every
// finding, unreadable page, progress step and end as the engine gave it.
class TRecordingEvents : public TScanEvents {
 public:
  // The clock the status lines are stamped by; it outlives the receiver (the engine's own, say).
  void StampBy(const TWallClock& Clock) { FClock = &Clock; }

  void StatusLine(const QString& Text, const QDateTime& When) override;
  void ResultLine(const QString& Text) override;
  void Finding(const TScanFinding& Finding) override;
  void PageUnreadable(const TUnreadablePage& Page) override;
  void Progress(int Value, int Maximum) override;
  void Ended(const TScanEnd& End) override;

  // Everything recorded goes, as a new scan clears the window's panes.
  void Clear();

  QString Progress() const { return FStatus.Text(); }
  QString Result() const { return FResult.Text(); }
  std::vector<TScanFinding> Findings;
  std::vector<TUnreadablePage> UnreadablePages;
  std::vector<std::pair<int, int>> ProgressSteps;  // value, maximum
  std::optional<TScanEnd> End;
  int Ends = 0;  // how many Ended events came

 private:
  QString Stamp(const QDateTime& When) const;

  const TWallClock* FClock = nullptr;
  TPaneText FStatus;
  TPaneText FResult;
};
