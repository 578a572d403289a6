// A note shown below a point in place of a dialog, until the next key or click.
#include "ui/InfoPopup.h"

#include <QScreen>
#include <QToolTip>
#include <algorithm>

TInfoPopup::TInfoPopup(const QString& Text, QWidget* Parent) : QLabel(Parent, Qt::Popup) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Its text may quote a page, which must never be taken for markup.
  setTextFormat(Qt::PlainText);
  setText(Text);
  setPalette(QToolTip::palette());
  setFont(QToolTip::font());
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(3);
}

TInfoPopup* TInfoPopup::Show(const QString& Text, const QPoint& At, int AboveAt, QWidget* Parent,
                             const QString& Name) {
  auto* Popup = new TInfoPopup(Text, Parent);
  Popup->setObjectName(Name);
  Popup->adjustSize();
  QRect Shown(At, Popup->size());
  if (const QScreen* Screen = Parent->screen()) {
    const QRect Area = Screen->availableGeometry();
    Shown.moveRight(std::min(Shown.right(), Area.right()));
    Shown.moveLeft(std::max(Shown.left(), Area.left()));
    if (Shown.bottom() > Area.bottom()) Shown.moveBottom(AboveAt - 1);
  }
  Popup->move(Shown.topLeft());
  Popup->show();
  return Popup;
}
