#pragma once

#include <QDateTime>
#include <QList>
#include <chrono>
#include <functional>

#include "loopback/LoopbackService.h"
#include "scan/ScanChoices.h"
#include "support/ExpectedTexts.h"
#include "support/QtPrinters.h"
#include "support/ScanPanes.h"
#include "ui/MainForm.h"

// 28 January 2009 at 14:03:05: what the fixed clock always gives.
QDateTime FixedNow();

// A clock that always gives Now, with these separators and a decimal point.
TWallClock FixedClock(const QString& DateSeparator = QStringLiteral("-"),
                      const QString& TimeSeparator = QStringLiteral(":"),
                      const QDateTime& Now = FixedNow());

// A page fetch whose reader fails once the page has arrived: a scan's step that throws, for
// the tests of where its exception goes (a std::runtime_error).
QCoro::Task<TPageResult> FetchThenThrow(THttpSession& Session, QString Url, TQueuePlace Place);

// How a TScanWindow (or a TEngineScan) is built.
struct TScanWindowSetup {
  // The main site on a service of its own (MainSite); otherwise MiniHome plays both hosts.
  bool SeparateMainSite = false;
  // Where the window looks for mini-homepages when not at MiniHome (a closed port, say).
  QString MiniHomeHost = {};
  QString DateSeparator = QStringLiteral("-");
};

// The real window pointed at loopback services of its own, with a fixed clock and a tick
// counter that lets no time pass. The services answer only what a test serves (a 404
// otherwise). The check items stay as the window sets them until a test ticks its own.
class TScanWindow : public TScanPanes {
 public:
  explicit TScanWindow(const TScanWindowSetup& Setup = {});

  // Ticks exactly these check items.
  void Tick(const QList<TCheckItem>& Items);
  // Types Target into the target box, as a TID or a personal domain, and clicks Start (Run
  // would be testing::Test's).
  void Start(const QString& Target, bool Domain = false);
  // Runs Function at the scan's first processing point, after the start line.
  void AtFirstProcessingPoint(std::function<void()> Function);
  // Starts the scan and tells whether it was over within Bound. The pages that stall in such a
  // test do so for far longer (the idle limit is raised to a minute), so a scan that waits for
  // them is caught, then stopped and its pages refused so that the test ends.
  bool StartAndEndWithin(std::chrono::milliseconds Bound, const QString& Target,
                         bool Domain = false);

  QString Progress() const override { return Form.Memo_Progress->Text(); }
  QString Result() const override { return Form.Memo_Result->Text(); }

  // The window is at rest: ready for the next scan, and holding no client.
  void ExpectIdle() const;

  TLoopbackService MiniHome;
  TLoopbackService MainSite;             // asked nothing unless SeparateMainSite
  TLoopbackService& Service = MiniHome;  // the one service, where it plays both hosts
  TMainForm Form;
};
