// The list of check items, and what assistive technology is told of it and of each item.
#include "ui/CheckList.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPainter>
#include <QPointer>

namespace {

// One check item as assistive technology sees it: a tick box in the list. The toolkit's own
// item selected and unselected it on its toggle action and never said that it could be ticked,
// so a screen reader could neither tell nor change the tick. It is a tick box, not a list item
// that can be ticked, because AT-SPI as this toolkit speaks it knows no "checkable" state: the
// role is what tells a screen reader there that "not checked" is worth saying.
class TCheckItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TCheckItemAccessible(QListWidget* List, int Row) : FList(List), FRow(Row) {}

  bool isValid() const override { return Item() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return FList ? FList->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(FList);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text Which) const override {
    const QListWidgetItem* Row = Item();
    if (Row == nullptr) return {};
    if (Which == QAccessible::Name) return Row->text();
    if (Which == QAccessible::Description) return Row->toolTip();
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QListWidgetItem* Row = Item();
    if (Row == nullptr) return {};
    const QRect Area = FList->visualItemRect(Row);
    return QRect(FList->viewport()->mapToGlobal(Area.topLeft()), Area.size());
  }
  QAccessible::Role role() const override { return QAccessible::CheckBox; }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType Type) override {
    return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& Action) override;
  QStringList keyBindingsForAction(const QString& Action) const override {
    return Action == toggleAction() ? QStringList{QStringLiteral("Space")} : QStringList();
  }

 private:
  QListWidgetItem* Item() const { return FList ? FList->item(FRow) : nullptr; }
  bool Tickable() const {
    const QListWidgetItem* Row = Item();
    return Row != nullptr && FList->isEnabled() && (Row->flags() & Qt::ItemIsEnabled) &&
           (Row->flags() & Qt::ItemIsUserCheckable);
  }

  QPointer<QListWidget> FList;
  const int FRow;
};

QAccessible::State TCheckItemAccessible::state() const {
  QAccessible::State State;
  const QListWidgetItem* Row = Item();
  if (Row == nullptr) {
    State.invalid = true;
    return State;
  }
  State.checkable = (Row->flags() & Qt::ItemIsUserCheckable) != 0;
  State.checked = Row->checkState() == Qt::Checked;
  State.disabled = !Tickable() && !FList->isEnabled();
  State.selectable = State.focusable = (Row->flags() & Qt::ItemIsSelectable) != 0;
  State.selected = Row->isSelected();
  State.focused = FList->hasFocus() && FList->currentItem() == Row;
  State.invisible =
      !FList->isVisible() || !FList->viewport()->rect().intersects(FList->visualItemRect(Row));
  return State;
}

void TCheckItemAccessible::doAction(const QString& Action) {
  if (Action != toggleAction() || !Tickable()) return;
  QListWidgetItem* Row = Item();
  Row->setCheckState(Row->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// The list, whose children are its items. Each item's interface is made once, when it is first
// asked for, and lives as long as the list's.
class TCheckListAccessible : public QAccessibleWidget {
 public:
  explicit TCheckListAccessible(QListWidget* List) : QAccessibleWidget(List, QAccessible::List) {}
  ~TCheckListAccessible() override {
    for (const QAccessible::Id Id : std::as_const(FItems))
      QAccessible::deleteAccessibleInterface(Id);
  }

  int childCount() const override { return List()->count(); }
  QAccessibleInterface* child(int Index) const override {
    if (Index < 0 || Index >= childCount()) return nullptr;
    if (const auto Known = FItems.constFind(Index); Known != FItems.cend())
      return QAccessible::accessibleInterface(*Known);
    auto* Item = new TCheckItemAccessible(List(), Index);
    FItems.insert(Index, QAccessible::registerAccessibleInterface(Item));
    return Item;
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    for (auto Known = FItems.cbegin(); Known != FItems.cend(); ++Known) {
      if (QAccessible::accessibleInterface(Known.value()) == Child) return Known.key();
    }
    return -1;
  }
  QAccessibleInterface* childAt(int X, int Y) const override {
    const QPoint At = List()->viewport()->mapFromGlobal(QPoint(X, Y));
    const QListWidgetItem* Item = List()->itemAt(At);
    return Item != nullptr ? child(List()->row(Item)) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return List()->hasFocus() ? child(List()->currentRow()) : nullptr;
  }

 private:
  QListWidget* List() const { return static_cast<QListWidget*>(widget()); }
  mutable QHash<int, QAccessible::Id> FItems;
};

}  // namespace

TCheckList::TCheckList(QWidget* Parent) : QListWidget(Parent) {
  setViewportMargins(0, TopMargin, 0, 0);
  connect(this, &QListWidget::itemChanged, this, &TCheckList::TellTicked);
}

// The margin lies outside the items' area, inside the frame. It is painted after the frame, in
// the items' background and across their width, as the items' area itself is.
bool TCheckList::event(QEvent* Event) {
  const bool Handled = QListWidget::event(Event);
  if (Event->type() == QEvent::Paint) {
    const QRect Items = viewport()->geometry();
    QPainter(this).fillRect(Items.x(), Items.y() - TopMargin, Items.width(), TopMargin,
                            palette().base());
  }
  return Handled;
}

// As a tick box tells its own, whether or not assistive technology listens.
void TCheckList::TellTicked(const QListWidgetItem* Item) {
  QAccessibleInterface* Child = QAccessible::queryAccessibleInterface(this)->child(row(Item));
  if (Child == nullptr) return;
  QAccessible::State Changed;
  Changed.checked = true;
  QAccessibleStateChangeEvent Ticked(Child, Changed);
  QAccessible::updateAccessibility(&Ticked);
}

QAccessibleInterface* CheckListAccessible(const QString&, QObject* Object) {
  auto* List = dynamic_cast<TCheckList*>(Object);
  return List != nullptr ? new TCheckListAccessible(List) : nullptr;
}
