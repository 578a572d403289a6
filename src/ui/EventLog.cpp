// The window's part that writes stamped status lines and result lines into its two panes.
#include <QCoreApplication>
#include <QScrollBar>

#include "ui/MainForm.h"

QString TMainForm::TimeStamp() const { return TimeStamp(WallClock.Now()); }

QString TMainForm::TimeStamp(const QDateTime& When) const { return ::TimeStamp(WallClock, When); }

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
