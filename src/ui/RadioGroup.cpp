#include "RadioGroup.h"

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), FButtons(new QButtonGroup(this)) {
  for (int I = 0; I < Items.size(); ++I) {
    auto* Button = new QRadioButton(Items[I], this);
    FButtons->addButton(Button, I);
  }
  LayOutItems();
}

int TRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int Index) {
  if (QAbstractButton* Button = FButtons->button(Index)) {
    Button->setChecked(true);
    // Tab leads into the group at the chosen item only; the arrow keys move between items.
    for (QAbstractButton* Other : FButtons->buttons()) {
      Other->setFocusPolicy(Other == Button ? Qt::StrongFocus : Qt::ClickFocus);
    }
    return;
  }
  // No item: clear the choice, which an exclusive group does not allow directly.
  FButtons->setExclusive(false);
  for (QAbstractButton* Button : FButtons->buttons()) Button->setChecked(false);
  FButtons->setExclusive(true);
}

QRadioButton* TRadioGroup::Item(int Index) const {
  return qobject_cast<QRadioButton*>(FButtons->button(Index));
}

int TRadioGroup::Count() const { return static_cast<int>(FButtons->buttons().size()); }

void TRadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  LayOutItems();
}

// One column of rows of equal height below the caption, the rows' spare pixels split above
// and below them.
void TRadioGroup::LayOutItems() {
  const int Items = Count();
  if (Items == 0) return;
  const int TextHeight = fontMetrics().height();
  const int Spare = std::max(0, height() - TextHeight - 5);
  const int RowHeight = Spare / Items;
  const int Top = TextHeight + 1 + (Spare % Items) / 2;
  for (int I = 0; I < Items; ++I) {
    Item(I)->setGeometry(8, Top + I * RowHeight, width() - 10, RowHeight);
  }
}
