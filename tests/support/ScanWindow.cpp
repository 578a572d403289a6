// TScanWindow: the real window on loopback services of its own, with a fixed clock, for tests.
#include "support/ScanWindow.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QTimer>
#include <stdexcept>

QDateTime FixedNow() { return QDateTime(QDate(2009, 1, 28), QTime(14, 3, 5)); }

TWallClock FixedClock(const QString& DateSeparator, const QString& TimeSeparator,
                      const QDateTime& Now) {
  return {[Now] { return Now; }, DateSeparator, TimeSeparator, QStringLiteral(".")};
}

QCoro::Task<TPageResult> FetchThenThrow(THttpSession& Session, QString Url, TQueuePlace Place) {
  const TPageResult Page = co_await FetchPageAsync(Session, std::move(Url), {}, {}, Place);
  throw std::runtime_error("page reader: " + Page.Text.left(8).toStdString());
}

TScanWindow::TScanWindow(const TScanWindowSetup& Setup)
    : TScanPanes(StampWith(Setup.DateSeparator)),
      Form(TServiceHosts{Setup.SeparateMainSite ? MainSite.Address() : MiniHome.Address(),
                         Setup.MiniHomeHost.isEmpty() ? MiniHome.Address() : Setup.MiniHomeHost}) {
  // The window settings every test runs with; a file that needs others sets them after this.
  Form.WallClock = FixedClock(Setup.DateSeparator);
  Form.TickCounter = [] { return 0u; };
}

void TScanWindow::Tick(const QList<TCheckItem>& Items) {
  for (int I = 0; I < Form.CheckListBox_Options->count(); ++I)
    Form.CheckListBox_Options->item(I)->setCheckState(Qt::Unchecked);
  for (const TCheckItem Item : Items)
    Form.CheckListBox_Options->item(Item)->setCheckState(Qt::Checked);
}

void TScanWindow::Start(const QString& Target, bool Domain) {
  (Domain ? Form.RadioButton_Domain : Form.RadioButton_TID)->setChecked(true);
  Form.Edit_Target->setText(Target);
  Form.Button_Scan->click();
}

void TScanWindow::AtFirstProcessingPoint(std::function<void()> Function) {
  QMetaObject::invokeMethod(&Form, std::move(Function), Qt::QueuedConnection);
}

bool TScanWindow::StartAndEndWithin(std::chrono::milliseconds Bound, const QString& Target,
                                    bool Domain) {
  Form.HttpLimits.IdleTimeout = std::chrono::minutes(1);
  Form.HttpLimits.TotalTimeout = std::chrono::minutes(2);
  bool Overdue = false;
  QTimer Watchdog;
  Watchdog.setSingleShot(true);
  QObject::connect(&Watchdog, &QTimer::timeout, &Form, [&] {
    Overdue = Form.IsScanning();
    MiniHome.SetFallback(TCannedAnswer::Status(404));
    Form.Button_Stop->click();
  });
  Watchdog.start(Bound);
  Start(Target, Domain);
  return !Overdue;
}

void TScanWindow::ExpectIdle() const {
  EXPECT_FALSE(Form.IsScanning());
  EXPECT_TRUE(Form.Button_Scan->isEnabled());
  EXPECT_FALSE(Form.Button_Stop->isEnabled());
  EXPECT_TRUE(Form.Edit_Target->isEnabled());
  EXPECT_FALSE(Form.HasSession());
}
