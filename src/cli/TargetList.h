#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <vector>

#include "cli/ScanOptions.h"

// One target of a run, as the list gives it.
struct TTarget {
  QString Text;  // without the blanks around it
  bool ByDomain = false;
};

// The most characters the window's target box takes; a longer target is never sent.
inline constexpr qsizetype TargetBoxLength = 32;

// Why a target cannot go out as it stands; empty when it can. A target that does not fit the
// window's box, or that holds a control character (which no box takes and which would change
// what a request or a terminal does), is reported as not scanned, and nothing is asked for it.
QString TargetProblem(const TTarget& Target);

// The targets of the lines of In: one per line, the blanks around it dropped, blank lines and
// lines starting with "#" skipped. A line far longer than any target is kept cut (and so not
// scanned), so that one endless line cannot fill the memory.
QStringList TargetLines(QIODevice& In);

// The targets a run scans: the arguments, "-" standing for the lines of Input (read once, at
// its place), or Input's lines alone when no argument is given; blank arguments are skipped as
// blank lines are. Then the shard's part of them.
std::vector<TTarget> RunTargets(const TScanOptions& Options, QIODevice& Input);
