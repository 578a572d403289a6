// TRadioGroup: a group box of radio buttons chosen by index.
#include "ui/RadioGroup.h"

#include <algorithm>

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), FButtons(new QButtonGroup(this)) {
  for (int I = 0; I < Items.size(); ++I) {
    auto* Button = new QRadioButton(Items[I], this);
    FButtons->addButton(Button, I);
  }
  // However the choice changes (a click, the arrow keys, SetItemIndex), Tab leads into the
  // group at the chosen item only; the arrow keys move between the items.
  connect(FButtons, &QButtonGroup::idToggled, this, [this](int, bool Checked) {
    if (Checked) UpdateTabStop();
  });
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
  UpdateTabStop();
}

// The chosen item is the group's one tab stop; with none chosen, the first item is, so that
// the group can still be reached from the keyboard.
void TRadioGroup::UpdateTabStop() {
  QAbstractButton* Stop = FButtons->checkedButton();
  if (Stop == nullptr) Stop = FButtons->button(0);
  for (QAbstractButton* Button : FButtons->buttons()) {
    Button->setFocusPolicy(Button == Stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

QRadioButton* TRadioGroup::Item(int Index) const {
  return qobject_cast<QRadioButton*>(FButtons->button(Index));
}

int TRadioGroup::Count() const { return static_cast<int>(FButtons->buttons().size()); }

void TRadioGroup::resizeEvent(QResizeEvent* Event) {
  QGroupBox::resizeEvent(Event);
  LayOutItems();
}

// One column of rows of equal height inside the frame, below the caption, the rows' spare
// pixels split above and below them. The style places the frame and the caption (its
// contents rectangle), so no item is drawn across the frame's top line.
void TRadioGroup::LayOutItems() {
  const int Items = Count();
  if (Items == 0) return;
  const QRect Area = contentsRect();
  const int Spare = std::max(0, Area.height());
  const int RowHeight = Spare / Items;
  const int Top = Area.top() + (Spare % Items) / 2;
  const int Left = Area.left() + 5;
  const int Width = std::max(0, Area.width() - 7);
  for (int I = 0; I < Items; ++I) {
    Item(I)->setGeometry(Left, Top + I * RowHeight, Width, RowHeight);
  }
}
