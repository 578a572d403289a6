// The target box, which reads a pasted address of the service as the member it names.
#include "ui/TargetEdit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <utility>

namespace {

// The line edit's paste entry of its menu, known by its name, or by its caption in the language
// the toolkit's texts are shown in where the toolkit names none.
QAction* PasteEntry(const QMenu& Menu) {
  const QString Caption = QCoreApplication::translate("QLineEdit", "&Paste");
  for (QAction* Entry : Menu.actions()) {
    if (Entry->objectName() == QStringLiteral("edit-paste") ||
        Entry->text().section(u'\t', 0, 0) == Caption)
      return Entry;
  }
  return nullptr;
}

}  // namespace

TTargetEdit::TTargetEdit(TServiceHosts Hosts, QWidget* Parent)
    : QLineEdit(Parent), FHosts(std::move(Hosts)) {}

TTargetEdit::TPaste TTargetEdit::TakePaste(const QString& Pasted, qsizetype Kept) {
  if (const std::optional<TTargetInput> Member = ReadAddress(Pasted, FHosts);
      Member && Member->Text.size() <= maxLength()) {
    // In place of what the box held, as one step that Ctrl+Z takes back.
    selectAll();
    insert(Member->Text);
    if (MemberPasted) MemberPasted(*Member);
    return TPaste::MemberRead;
  }
  if (Kept + Pasted.size() <= maxLength()) return TPaste::LeftToTheLineEdit;
  // The line edit would cut it to the box's length: another member, or nonsense, in silence.
  if (PasteRefused) PasteRefused();
  return TPaste::Refused;
}

void TTargetEdit::keyPressEvent(QKeyEvent* Event) {
  if (isReadOnly() || !Event->matches(QKeySequence::Paste)) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  // Ctrl+Shift+Insert pastes the selection where there is one, as the line edit has it.
  const bool Selection = Event->key() == Qt::Key_Insert &&
                         Event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier) &&
                         QGuiApplication::clipboard()->supportsSelection();
  const QString Pasted =
      QGuiApplication::clipboard()->text(Selection ? QClipboard::Selection : QClipboard::Clipboard);
  if (TakePaste(Pasted, KeptByAPaste()) == TPaste::LeftToTheLineEdit) {
    QLineEdit::keyPressEvent(Event);
    return;
  }
  Event->accept();
}

// A middle click pastes the selection at the caret, the box's own selection given up.
void TTargetEdit::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::MiddleButton && !isReadOnly() &&
      QGuiApplication::clipboard()->supportsSelection() &&
      TakePaste(QGuiApplication::clipboard()->text(QClipboard::Selection), text().size()) !=
          TPaste::LeftToTheLineEdit) {
    Event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(Event);
}

// The line edit's own menu, whose paste reads the clipboard whole as the paste keys do.
void TTargetEdit::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* Menu = createStandardContextMenu();
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  if (QAction* Paste = PasteEntry(*Menu)) {
    disconnect(Paste, nullptr, this, nullptr);
    connect(Paste, &QAction::triggered, this, [this] {
      if (TakePaste(QGuiApplication::clipboard()->text(), KeptByAPaste()) ==
          TPaste::LeftToTheLineEdit)
        paste();
    });
  }
  Menu->popup(Event->globalPos());
}

// Text dropped from elsewhere goes in at the drop's place, beside the whole of the box's text;
// text moved within the box is the line edit's business.
void TTargetEdit::dropEvent(QDropEvent* Event) {
  if (isReadOnly() || Event->source() == this || !Event->mimeData()->hasText()) {
    QLineEdit::dropEvent(Event);
    return;
  }
  switch (TakePaste(Event->mimeData()->text(), text().size())) {
    case TPaste::LeftToTheLineEdit:
      QLineEdit::dropEvent(Event);
      return;
    case TPaste::MemberRead:
      Event->setDropAction(Qt::CopyAction);
      Event->accept();
      break;
    case TPaste::Refused:
      Event->ignore();
      break;
  }
  // The caret that showed where the text would go is put away, as at the end of any drag.
  QDragLeaveEvent Leave;
  QLineEdit::dragLeaveEvent(&Leave);
}
