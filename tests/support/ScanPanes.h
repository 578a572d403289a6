#pragma once

#include <QString>
#include <QStringList>
#include <utility>

// A scan's two panes as a test reads them, whether the window ran the scan or the engine alone.
class TScanPanes {
 public:
  explicit TScanPanes(QString Stamp) : TimeStamp(std::move(Stamp)) {}
  virtual ~TScanPanes() = default;

  virtual QString Progress() const = 0;
  virtual QString Result() const = 0;
  // The status pane's lines as it gives them, stamps and all.
  QStringList ProgressLines() const;
  // The status pane's lines without their stamps; a line without the stamp fails the test.
  QStringList ProgressUnstamped() const;
  // The result pane's lines; none for an empty pane.
  QStringList ResultLines() const;
  // The result pane's findings: the lines that begin with a bracketed label.
  QStringList Findings() const;

  const QString TimeStamp;  // what the fixed clock stamps a line with
};
