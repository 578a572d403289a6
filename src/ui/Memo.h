#pragma once

#include <QPlainTextEdit>
#include <functional>

class QMenu;

// A log pane: read-only, vertical scroll bar only, no word wrap. Its text is the log, lines
// separated by CR LF.
class TMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMemo(QWidget* Parent = nullptr);

  // The pane's text with its lines separated by CR LF.
  QString Text() const;
  bool IsEmpty() const;
  // The pane's last line; empty when the pane is.
  QString LastLine() const;
  void Clear();

  // Adds Line after the last line (as a new line when the pane holds text). A CR, LF or CR LF
  // inside Line starts a further line. ToolTip, unless empty, is shown while the pointer rests
  // on the line (on each of its lines), always as plain text.
  void AddLine(const QString& Line, const QString& ToolTip = {});
  // The tool tip of the line at Position of the viewport; empty where no line is or the line
  // has none. Line, when given, receives the line's area in the viewport.
  QString ToolTipAt(const QPoint& Position, QRect* Line = nullptr) const;

  // The reason of the line the caret is on (its tool tip); empty where it has none. It is also
  // the pane's accessible description, so that a screen reader tells it as the caret moves.
  QString ReasonAtCaret() const;
  // Shows that reason below the caret, as the tool tip shows it beside the pointer, until a key
  // or a click.
  void ShowReasonAtCaret();
  // The pane's context menu offers the reason of the caret's line, from the mouse or the
  // keyboard (the Menu key, Shift+F10).
  void OfferReasons() { FOffersReasons = true; }
  // Adds the window's own entries at the end of that menu.
  std::function<void(QMenu& Menu)> ExtendMenu;

 protected:
  bool viewportEvent(QEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void FollowCaret();
  bool FOffersReasons = false;
};
