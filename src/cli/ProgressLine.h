#pragma once

#include <QElapsedTimer>
#include <QString>

// Where a run stands, as its progress line shows it.
struct TRunProgress {
  int Done = 0;   // targets reported
  int Total = 0;  // targets to report in this run; less than 0 while not known
  QString Target;
  int Pages = 0;         // pages of the current target that arrived
  int Items = 0;         // its items examined
  qint64 ElapsedMs = 0;  // since the run began
};

// A duration as the program's lines give it: "35.2 s", "12 min 5 s", "3 h 4 min".
QString DurationText(qint64 Milliseconds);
// Count things in Milliseconds, per minute: "4.25", "12.3", "341".
QString RateText(qint64 Count, qint64 Milliseconds);

// One line on a terminal's standard error that is drawn again in its place as the run goes on:
// the targets reported (of how many, where known), the target under way, the rate and the time
// left.
// It is cut to the terminal's width, so that it never wraps (a wrapped line could no longer be
// drawn over), and is drawn at most every RedrawInterval. Shown only when asked for; the
// program asks only when standard error is a terminal and --quiet was not given.
class TProgressLine {
 public:
  explicit TProgressLine(bool Shown) : FShown(Shown) {}
  ~TProgressLine() { Clear(); }
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  bool Shown() const { return FShown; }
  // Draws Progress unless the line was drawn less than RedrawInterval ago (Now: at once).
  void Show(const TRunProgress& Progress, bool Now = false);
  // Takes the line away, so that other output may follow on the terminal.
  void Clear();

  static constexpr int RedrawInterval = 100;  // ms

  // The text of the line for a terminal Columns wide: no control character, and narrower than
  // Columns, wide characters counting twice.
  static QString LineFor(const TRunProgress& Progress, int Columns);
  // The progress as one line of a log, where standard error is no terminal: the targets
  // reported (of how many, where known), the time and the rate, and the time left.
  static QString LogLineFor(const TRunProgress& Progress);

 private:
  bool FShown;
  bool FDrawn = false;
  QElapsedTimer FLastDrawn;
};
