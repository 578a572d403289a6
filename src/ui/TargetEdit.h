#pragma once

#include <QLineEdit>
#include <functional>

#include "net/ServiceHosts.h"
#include "scan/TargetInput.h"

// The target box: a line edit that takes at most 32 characters, whose pastes are read whole
// (up to LongestAddress characters) before that limit applies. A paste that is an address of
// the service puts the member it names in the box; a paste that is none and does not fit is
// refused, and the box keeps what it held. Whatever fits is pasted as a line edit pastes it, and
// typing is the line edit's own. Every way of pasting counts: the paste keys, the context menu,
// a middle click and a drop.
//
// It declares no meta-object of its own: to the window's callers, its tests and assistive
// technology it stays the line edit it derives from.
class TTargetEdit : public QLineEdit {
 public:
  TTargetEdit(TServiceHosts Hosts, QWidget* Parent);

  // Told the member an address named, once the box shows it.
  std::function<void(const TTargetInput& Member)> MemberPasted;
  // Told that a paste was refused; the box holds what it held.
  std::function<void()> PasteRefused;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;

 private:
  enum class TPaste {
    LeftToTheLineEdit,  // it fits: the line edit pastes it whole, as it would
    MemberRead,         // an address: the box shows its member
    Refused,
  };
  // What becomes of a paste of Pasted beside Kept characters of the box.
  TPaste TakePaste(const QString& Pasted, qsizetype Kept);
  qsizetype KeptByAPaste() const { return text().size() - selectedText().size(); }

  const TServiceHosts FHosts;
};
