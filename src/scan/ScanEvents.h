#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "scan/ScanState.h"

// What a scan tells whoever watches it, in the order a person reads it: the window writes
// each event to its panes, the command-line scanner to its report. Every event carries the
// text the window shows for it, beside the parts a program reads.

// A finding, as the result pane shows it and as a report keeps it.
struct TScanFinding {
  QString Section;  // the check item's caption: "초기화면", "소개", ...
  FindingLevel Level = flNothing;
  QString Line;         // the result pane's line
  QString Rule;         // why it was written: the rule that matched
  QString Excerpt;      // what it matched in, as the page wrote it (lines as the tool tip has them)
  QString Reason;       // the tool tip beside the line: the rule, then the excerpt
  QString Url;          // the page the item was read from
  QString Description;  // the item: section, heading and stamp
  // The home-screen finding is stamped, unlike the classifier's.
  bool Stamped = false;
  QDateTime When;
};

// A page of a section that could not be read: no whole answer, or a 5xx.
struct TUnreadablePage {
  QString Section;
  QString Url;
  int Status = -1;  // the answer's code; -1 with no whole answer
  QString Line;     // the status pane's line, without its stamp
  QDateTime When;   // when it failed
};

// How a scan came to its end.
struct TScanEnd {
  enum TKind {
    Completed,  // the sections had their turns: counts and verdict are written
    Stopped,    // a Stop, a close or an interrupt
    Cancelled,  // the target was refused, blocked, or its server could not be reached
  } Kind = Cancelled;
  QString Line;  // the status pane's line that ended it, without its stamp
  QString TID;
  QString OwnerName;
  int32_t Suspects = 0;
  int32_t Trackers = 0;
  int32_t UnreadablePages = 0;
  int32_t ItemsUnexamined = 0;  // items the classifier failed on
  int32_t Level = 0;
  QString Verdict;  // without its leading line break; empty unless completed
  // Completed without one item examined while pages could not be read, and nothing found: the
  // verdict says that nothing could be judged.
  bool NothingExamined = false;
  uint32_t ElapsedMs = 0;
  int Requests = 0;  // requests the scan asked for
};

class TScanEvents {
 public:
  virtual ~TScanEvents() = default;
  // A status-pane line (without its stamp) and the time its event happened.
  virtual void StatusLine(const QString& Text, const QDateTime& When) = 0;
  // A result-pane line that is no finding: advice, counts, the verdict, an empty line.
  virtual void ResultLine(const QString& Text) = 0;
  virtual void Finding(const TScanFinding& Finding) = 0;
  // Such a page's status line is part of the event; no StatusLine comes for it.
  virtual void PageUnreadable(const TUnreadablePage& Page) = 0;
  // Items examined out of the most the scan kind allows for the ticked sections.
  virtual void Progress(int Value, int Maximum) = 0;
  virtual void Ended(const TScanEnd& End) = 0;
  // A page of the target (its domain, its verification and home screen) is asked for and its
  // answer awaited (true), or the answer came or the page was given up (false). Nothing else
  // moves while such a page is awaited.
  virtual void TargetPageAwaited(bool /*Awaited*/) {}
  // The lines between a BatchBegins and its BatchEnds come at once (a section's held lines at
  // its turn): a pane may paint them once.
  virtual void BatchBegins() {}
  virtual void BatchEnds() {}
};
