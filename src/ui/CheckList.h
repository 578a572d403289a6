#pragma once

#include <QListWidget>

class QAccessibleInterface;

// The check items are 13 pixels high; their tick box fits inside, with a pixel free above and
// below.
inline constexpr int CheckItemHeight = 13;
inline constexpr int CheckBoxSize = CheckItemHeight - 2;

// The list of check items. Between two tick boxes lies the free space of both items, above the
// first only that of its own: the list keeps the rest free at its top, so that the first box
// stands as far from the list's edge as from the box below it. To assistive technology each
// item is a tick box: it can be ticked, says whether it is, and its toggle action ticks and
// unticks it. Nothing else differs from the toolkit's list, whose meta-object it keeps.
class TCheckList : public QListWidget {
 public:
  explicit TCheckList(QWidget* Parent);

 protected:
  bool event(QEvent* Event) override;

 private:
  // Tells assistive technology that the item's tick changed.
  void TellTicked(const QListWidgetItem* Item);

  static constexpr int FreeSpace = CheckItemHeight - CheckBoxSize;
  static constexpr int TopMargin = FreeSpace - FreeSpace / 2;
};

// What assistive technology is told of a TCheckList, for QAccessible::installFactory.
QAccessibleInterface* CheckListAccessible(const QString& ClassName, QObject* Object);
