#pragma once

#include <QLabel>

// A note the window shows in place of a dialog, which it never opens: plain text in the tool
// tip's colours, below a point of the screen, until the next key or click. Unlike a tool tip it
// stays while the focus comes back from a menu or the pointer moves away.
class TInfoPopup : public QLabel {
 public:
  // Shows Text with its top left at At (moved up above AboveAt where the screen ends below),
  // on Parent's screen, named Name for tests and tools. It closes and deletes itself.
  static TInfoPopup* Show(const QString& Text, const QPoint& At, int AboveAt, QWidget* Parent,
                          const QString& Name);

 protected:
  void keyPressEvent(QKeyEvent*) override { close(); }

 private:
  TInfoPopup(const QString& Text, QWidget* Parent);
};
