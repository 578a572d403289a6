#pragma once

#include <QPlainTextEdit>

// A log pane: read-only, vertical scroll bar only, no word wrap. Its text is the log, lines
// separated by CR LF.
class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* Parent = nullptr);

  // The pane's text with its lines separated by CR LF.
  QString Text() const;
  bool IsEmpty() const;
  void Clear();

  // Adds Line after the last line (as a new line when the pane holds text). A CR, LF or CR LF
  // inside Line starts a further line. ToolTip, unless empty, is shown while the pointer rests
  // on the line (on each of its lines), always as plain text.
  void AddLine(const QString& Line, const QString& ToolTip = {});
  // The tool tip of the line at Position of the viewport; empty where no line is or the line
  // has none. Line, when given, receives the line's area in the viewport.
  QString ToolTipAt(const QPoint& Position, QRect* Line = nullptr) const;

 protected:
  bool viewportEvent(QEvent* Event) override;
};
