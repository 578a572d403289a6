// TEngineScan: the scan engine on loopback services of its own, run as the window runs it.
#include "support/EngineScan.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include "scan/RunToEnd.h"

TEngineScan::TEngineScan(const TScanWindowSetup& Setup)
    : TScanPanes(StampWith(Setup.DateSeparator)),
      Engine(TServiceHosts{Setup.SeparateMainSite ? MainSite.Address() : MiniHome.Address(),
                           Setup.MiniHomeHost.isEmpty() ? MiniHome.Address() : Setup.MiniHomeHost},
             Events) {
  FTicked.fill(true);
  Events.StampBy(Engine.WallClock);
  Engine.WallClock = FixedClock(Setup.DateSeparator);
  Engine.TickCounter = [] { return 0u; };
  Engine.IsItemChecked = [this](TCheckItem Item) { return FTicked[Item]; };
}

void TEngineScan::Tick(const QList<TCheckItem>& Items) {
  FTicked.fill(false);
  for (const TCheckItem Item : Items) FTicked[Item] = true;
  Engine.CheckItemsChanged();
}

void TEngineScan::SetTicked(TCheckItem Item, bool Ticked) {
  FTicked[Item] = Ticked;
  Engine.CheckItemsChanged();
}

void TEngineScan::Start(const QString& Target, bool Domain) {
  Events.Clear();
  Engine.Begin(ScanKinds[FKind]);
  // As the window lets its events through between the start line and the first request.
  QCoreApplication::processEvents();
  RunToEnd(Engine.Run(Target, Domain), [this] { Engine.Stop(TScanEngine::TStop::AtOnce); });
  Engine.End();
}

void TEngineScan::AtFirstProcessingPoint(std::function<void()> Function) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(Function),
                            Qt::QueuedConnection);
}

void TEngineScan::PostStop() {
  AtFirstProcessingPoint([this] { Engine.Stop(); });
}

bool TEngineScan::StartAndEndWithin(std::chrono::milliseconds Bound, const QString& Target,
                                    bool Domain) {
  Engine.HttpLimits.IdleTimeout = std::chrono::minutes(1);
  Engine.HttpLimits.TotalTimeout = std::chrono::minutes(2);
  bool Overdue = false;
  QTimer Watchdog;
  Watchdog.setSingleShot(true);
  QObject::connect(&Watchdog, &QTimer::timeout, [&] {
    Overdue = Engine.Scanning();
    MiniHome.SetFallback(TCannedAnswer::Status(404));
    Engine.Stop();
  });
  Watchdog.start(Bound);
  Start(Target, Domain);
  return !Overdue;
}

void TEngineScan::ExpectIdle() const {
  EXPECT_FALSE(Engine.Scanning());
  EXPECT_FALSE(Engine.HasSession());
}
