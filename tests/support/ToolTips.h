#pragma once

#include <QCoreApplication>
#include <QHelpEvent>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "ui/Memo.h"

// The tool tip that the pointer resting on the line Line of Memo brings up, as the window
// system asks for it; empty when none shows. A tip left from before is gone first, so that it
// cannot pass for the answer.
inline QString ToolTipOfLine(TMemo& Memo, int Line) {
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) return QStringLiteral("?");
  const QTextBlock Block = Memo.document()->findBlockByNumber(Line);
  if (!Block.isValid()) return QStringLiteral("(no line %1)").arg(Line);
  const QPoint At = Memo.cursorRect(QTextCursor(Block)).center() + QPoint(20, 0);
  QHelpEvent Event(QEvent::ToolTip, At, Memo.viewport()->mapToGlobal(At));
  QCoreApplication::sendEvent(Memo.viewport(), &Event);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}
