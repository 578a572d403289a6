#pragma once

#include <QString>

// The text of one of the window's log panes, kept without a widget: lines added as the pane
// adds them, read as the pane gives them (lines separated by CR LF). A line break inside a
// line (CR LF, CR, LF, or the paragraph and frame marks that start a new block in a pane)
// starts a further line, and an empty line added to an empty pane leaves it empty, so that a
// report reads exactly as the window's pane.
class TPaneText {
 public:
  void AddLine(const QString& Line);
  const QString& Text() const { return FText; }
  bool IsEmpty() const { return FEmpty; }

 private:
  QString FText;
  bool FEmpty = true;
};
