#include "Memo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  setReadOnly(true);
  // The caret still moves through the log, so it can be read and copied from the keyboard.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A log is never undone; keeping undo steps would only grow with it.
  setUndoRedoEnabled(false);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString TMemo::Text() const {
  QString Joined;
  for (QTextBlock Block = document()->begin(); Block.isValid(); Block = Block.next()) {
    if (Block != document()->begin()) Joined += QStringLiteral("\r\n");
    Joined += Block.text();
  }
  return Joined;
}

bool TMemo::IsEmpty() const { return document()->isEmpty(); }

void TMemo::Clear() { clear(); }

void TMemo::AddLine(const QString& Line) {
  const bool WasEmpty = IsEmpty();
  if (WasEmpty && Line.isEmpty()) return;
  // Only the new text is inserted: the cost of an append does not grow with the log.
  QTextCursor Cursor(document());
  Cursor.movePosition(QTextCursor::End);
  Cursor.insertText(WasEmpty ? Line : QStringLiteral("\n") + Line);
}
