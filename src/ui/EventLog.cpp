#include <QCoreApplication>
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
  AppendLog(Memo, Line, WithTimestamp, QString());
}

void TMainForm::AppendLog(TMemo* Memo, const QString& Line, bool WithTimestamp,
                          const QString& ToolTip) {
  const QString Stamp = WithTimestamp ? TimeStamp() : QString();
  // Adding the line and scrolling only mark what changed; nothing is painted in between.
  Memo->AddLine(Stamp + Line, ToolTip);
  Memo->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  // Painted now: the scan may go on with a blocking fetch without processing any message.
  // Only the window's pending paint requests are delivered, no input, so no other handler
  // (Stop's among them) can run in the middle of an append; and only the marked parts are
  // painted, not the whole pane with the group box behind it.
  QCoreApplication::sendPostedEvents(Memo->window(), QEvent::UpdateRequest);
}
