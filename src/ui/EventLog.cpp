#include <QScrollBar>

#include "Unit1.h"

// "[yyyy/mm/dd hh:nn:ss] " with the regional date and time separators.
QString TMainForm::TimeStamp() const {
  const QDateTime Now = WallClock.Now();
  const QDate D = Now.date();
  const QTime T = Now.time();
  auto Two = [](int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); };
  return QStringLiteral("[") + QStringLiteral("%1").arg(D.year(), 4, 10, QLatin1Char('0')) +
         WallClock.DateSeparator + Two(D.month()) + WallClock.DateSeparator + Two(D.day()) +
         QStringLiteral(" ") + Two(T.hour()) + WallClock.TimeSeparator + Two(T.minute()) +
         WallClock.TimeSeparator + Two(T.second()) + QStringLiteral("] ");
}

void TMainForm::AppendLog(TMemo* Memo, const QString& Line, bool WithTimestamp) {
  const QString Stamp = WithTimestamp ? TimeStamp() : QString();
  Memo->setUpdatesEnabled(false);
  Memo->AddLine(Stamp + Line);
  Memo->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  Memo->setUpdatesEnabled(true);
  // Painted now: the scan may go on with a blocking fetch without processing any message.
  Memo->repaint();
}
