#include "ui/Memo.h"

#include <QHelpEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

namespace {

// A line's tool tip rides on its text block, so it goes wherever the line goes and is freed
// with it when the pane is cleared.
class TLineToolTip : public QTextBlockUserData {
 public:
  explicit TLineToolTip(QString Text) : Text(std::move(Text)) {}
  const QString Text;
};

}  // namespace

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

void TMemo::AddLine(const QString& Line, const QString& ToolTip) {
  const bool WasEmpty = IsEmpty();
  if (WasEmpty && Line.isEmpty()) return;
  // Only the new text is inserted: the cost of an append does not grow with the log.
  QTextCursor Cursor(document());
  Cursor.movePosition(QTextCursor::End);
  const int FirstBlock = WasEmpty ? 0 : Cursor.blockNumber() + 1;
  Cursor.insertText(WasEmpty ? Line : QStringLiteral("\n") + Line);
  if (ToolTip.isEmpty()) return;
  for (QTextBlock Block = document()->findBlockByNumber(FirstBlock); Block.isValid();
       Block = Block.next())
    Block.setUserData(new TLineToolTip(ToolTip));
}

QString TMemo::ToolTipAt(const QPoint& Position, QRect* Line) const {
  const QTextBlock Block = cursorForPosition(Position).block();
  if (!Block.isValid()) return {};
  // The nearest line is not enough: below the last line there is none. Across the pane, the
  // whole width of a line is the line.
  const QRect Area = blockBoundingGeometry(Block).translated(contentOffset()).toAlignedRect();
  if (Position.y() < Area.top() || Position.y() > Area.bottom() ||
      !viewport()->rect().contains(Position))
    return {};
  const auto* Tip = dynamic_cast<const TLineToolTip*>(Block.userData());
  if (Tip == nullptr) return {};
  if (Line) *Line = Area.intersected(viewport()->rect());
  return Tip->Text;
}

bool TMemo::viewportEvent(QEvent* Event) {
  if (Event->type() != QEvent::ToolTip) return QPlainTextEdit::viewportEvent(Event);
  const auto* Help = static_cast<const QHelpEvent*>(Event);
  QRect Line;
  const QString Tip = ToolTipAt(Help->pos(), &Line);
  if (Tip.isEmpty()) {
    QToolTip::hideText();
    Event->ignore();
    return true;
  }
  // A tip quotes page text, which must never be taken for markup: a line that could read as
  // rich text is shown escaped. The tip stays while the pointer is on the line.
  QToolTip::showText(
      Help->globalPos(),
      Qt::mightBeRichText(Tip) ? Qt::convertFromPlainText(Tip, Qt::WhiteSpaceNoWrap) : Tip,
      viewport(), Line);
  return true;
}
