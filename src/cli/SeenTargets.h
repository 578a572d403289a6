#pragma once

#include <QByteArray>
#include <QHash>

#include "cli/TargetList.h"

// The targets a run has met: those its output file already reports (how often, and whether as
// done, for --resume) and those it scanned, so that each is scanned once however often the list
// names it, and its report counts its tries.
//
// Its memory is that of the distinct targets, never of the list's lines: one entry of at most
// 32 characters (the window's box; UTF-8, with its kind) per distinct target, about 100 bytes
// with the table's own, so 1 MB for 10,000 members and 100 MB for a million. A target too long
// for the box is never kept: it is not scanned, and a list of such lines costs nothing here.
class TSeenTargets {
 public:
  enum TSeen {
    New,             // not met before: scan it
    ReportedBefore,  // the output file reports it as done, and the list names it a first time
    Again,           // scanned in this run, and now listed again for the first time
    AgainAndAgain,   // listed a third time or more, or again after it was reported before
  };

  // Meets Target: what it was before, and from now on it counts as met.
  TSeen Meet(const TTarget& Target);
  // From the output file: a report of Target, done when it came to its end (a later report
  // superseding an earlier one: done again, or to be scanned again).
  void Reported(const TTarget& Target, bool Done);
  // How many reports of Target the output file held before this run.
  int ReportsBefore(const TTarget& Target) const;

  static QByteArray KeyOf(const TTarget& Target);

 private:
  enum TState : quint8 {
    sToScan,      // reported, to be scanned again; not met in this run yet
    sDone,        // reported as done; not met in this run yet
    sDoneMet,     // reported as done, and met
    sScanned,     // met once in this run
    sScannedMet,  // met again after it was scanned
  };
  struct TEntry {
    TState State = sToScan;
    int Reports = 0;
  };
  QHash<QByteArray, TEntry> FSeen;
};
