#pragma once

#include <QByteArray>
#include <QHash>

#include "cli/TargetList.h"

// The targets a run has met: those its output file already reports as done (--resume) and
// those it scanned, so that each is scanned once however often the list names it.
//
// Its memory is that of the distinct targets, never of the list's lines: one entry of at most
// 32 characters (the window's box; UTF-8, with its kind) per distinct target, about 100 bytes
// with the table's own, so 1 MB for 10,000 members and 100 MB for a million. A target too long
// for the box is never kept: it is not scanned, and a list of such lines costs nothing here.
class TSeenTargets {
 public:
  enum TSeen {
    New,             // not met before: scan it
    ReportedBefore,  // the output file reports it as done
    Again,           // scanned in this run, and now listed again for the first time
    AgainAndAgain,   // listed a third time or more
  };

  // Meets Target: what it was before, and from now on it counts as scanned.
  TSeen Meet(const TTarget& Target);
  // From the output file: a target whose report came to its end, or (a later report
  // superseding an earlier one) one that has to be scanned again.
  void Reported(const TTarget& Target, bool Done);

  static QByteArray KeyOf(const TTarget& Target);

 private:
  QHash<QByteArray, TSeen> FSeen;
};
