#include <QCoreApplication>
#include <QScrollBar>

#include "Unit1.h"

QString TMainForm::TimeStamp() const { return TimeStamp(WallClock.Now()); }

// "[yyyy/mm/dd hh:nn:ss] " with the regional date and time separators.
QString TMainForm::TimeStamp(const QDateTime& When) const {
  const QDate D = When.date();
  const QTime T = When.time();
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
  AppendLine(Memo, (WithTimestamp ? TimeStamp() : QString()) + Line, ToolTip);
}

void TMainForm::AppendLine(TMemo* Memo, const QString& Text, const QString& ToolTip) {
  // Adding the line and scrolling only mark what changed; nothing is painted in between.
  Memo->AddLine(Text, ToolTip);
  Memo->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  // Painted now: the scan may go on with a blocking fetch without processing any message.
  // Only the window's pending paint requests are delivered, no input, so no other handler
  // (Stop's among them) can run in the middle of an append; and only the marked parts are
  // painted, not the whole pane with the group box behind it. Lines that come in one batch
  // (a section's held lines, at its turn) are painted once, after the batch.
  if (!FPaintHeld) QCoreApplication::sendPostedEvents(Memo->window(), QEvent::UpdateRequest);
}
