// TMemo, the log pane: its text as CR LF lines, and each line's reason shown by mouse, menu and
// keyboard.
#include "ui/Memo.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <memory>

#include "ui/InfoPopup.h"
#include "ui/WindowTexts.h"

namespace {

// A line's tool tip rides on its text block, so it goes wherever the line goes and is freed
// with it when the pane is cleared.
class TLineToolTip : public QTextBlockUserData {
 public:
  explicit TLineToolTip(QString Text) : Text(std::move(Text)) {}
  const QString Text;
};

QString ReasonOf(const QTextBlock& Block) {
  const auto* Tip = dynamic_cast<const TLineToolTip*>(Block.userData());
  return Tip != nullptr ? Tip->Text : QString();
}

// A tip quotes page text, which must never be taken for markup: one that could read as rich
// text is shown escaped.
QString ShownTip(const QString& Tip) {
  return Qt::mightBeRichText(Tip) ? Qt::convertFromPlainText(Tip, Qt::WhiteSpaceNoWrap) : Tip;
}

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
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TMemo::FollowCaret);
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

QString TMemo::LastLine() const { return document()->lastBlock().text(); }

void TMemo::Clear() {
  clear();
  FollowCaret();
}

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
  // The caret may stand on the line just written (the first of the pane).
  FollowCaret();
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
  const QString Tip = ReasonOf(Block);
  if (Tip.isEmpty()) return {};
  if (Line) *Line = Area.intersected(viewport()->rect());
  return Tip;
}

QString TMemo::ReasonAtCaret() const { return ReasonOf(textCursor().block()); }

void TMemo::FollowCaret() {
  const QString Reason = ReasonAtCaret();
  if (accessibleDescription() != Reason) setAccessibleDescription(Reason);
}

// Below the caret's line, where it covers neither the line nor the caret, and on the screen.
void TMemo::ShowReasonAtCaret() {
  const QString Reason = ReasonAtCaret();
  if (Reason.isEmpty()) return;
  ensureCursorVisible();
  TInfoPopup::Show(Reason, viewport()->mapToGlobal(cursorRect().bottomLeft()),
                   viewport()->mapToGlobal(cursorRect().topLeft()).y(), this,
                   QStringLiteral("ReasonPopup"));
}

void TMemo::contextMenuEvent(QContextMenuEvent* Event) {
  if (!FOffersReasons) {
    QPlainTextEdit::contextMenuEvent(Event);
    return;
  }
  // From the keyboard the menu opens at the caret, the line it speaks of. From the mouse it
  // speaks of the line clicked, where the caret goes, unless text is selected there.
  const bool FromKeyboard = Event->reason() == QContextMenuEvent::Keyboard;
  if (!FromKeyboard && !textCursor().hasSelection())
    setTextCursor(cursorForPosition(viewport()->mapFromGlobal(Event->globalPos())));
  const QPoint At =
      FromKeyboard ? viewport()->mapToGlobal(cursorRect().bottomLeft()) : Event->globalPos();
  const std::unique_ptr<QMenu> Menu(createStandardContextMenu(
      FromKeyboard ? cursorRect().center() : viewport()->mapFromGlobal(Event->globalPos())));
  QAction* Reason = new QAction(WindowTexts::ShowReason, Menu.get());
  Reason->setObjectName(QStringLiteral("ShowReason"));
  Reason->setEnabled(!ReasonAtCaret().isEmpty());
  const QList<QAction*> Actions = Menu->actions();
  Menu->insertAction(Actions.isEmpty() ? nullptr : Actions.front(), Reason);
  if (!Actions.isEmpty()) Menu->insertSeparator(Actions.front());
  if (ExtendMenu) {
    Menu->addSeparator();
    ExtendMenu(*Menu);
  }
  Menu->setActiveAction(Reason);
  // Shown once the menu is gone and the focus is back, which would take a tip shown earlier
  // away with it.
  if (Menu->exec(At) == Reason) QTimer::singleShot(0, this, &TMemo::ShowReasonAtCaret);
}

// The Menu key and Shift+F10 open the context menu. Windows turns both into a request for the
// menu of its own (which Qt delivers as a context-menu event); under X11 they come as keys only.
void TMemo::keyPressEvent(QKeyEvent* Event) {
#ifdef Q_OS_WIN
  constexpr bool KeysOpenTheMenu = false;
#else
  constexpr bool KeysOpenTheMenu = true;
#endif
  const bool MenuKey = Event->key() == Qt::Key_Menu && Event->modifiers() == Qt::NoModifier;
  const bool ShiftF10 = Event->key() == Qt::Key_F10 && Event->modifiers() == Qt::ShiftModifier;
  if (!KeysOpenTheMenu || !FOffersReasons || !(MenuKey || ShiftF10)) {
    QPlainTextEdit::keyPressEvent(Event);
    return;
  }
  const QPoint At = cursorRect().center();
  QContextMenuEvent Menu(QContextMenuEvent::Keyboard, At, viewport()->mapToGlobal(At));
  contextMenuEvent(&Menu);
  Event->accept();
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
  // The tip stays while the pointer is on the line.
  QToolTip::showText(Help->globalPos(), ShownTip(Tip), viewport(), Line);
  return true;
}
