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

// The items share the client area below the caption evenly, as a radio group lays them out.
void TRadioGroup::LayOutItems() {
  const int Items = Count();
  if (Items == 0) return;
  const int Top = 15;
  const int Rows = (height() - Top - 2) / Items;
  for (int I = 0; I < Items; ++I) {
    Item(I)->setGeometry(8, Top + I * Rows + (Rows - 17) / 2, width() - 16, 17);
  }
}
