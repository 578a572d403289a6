#pragma once

#include <QString>

#include "cli/CommandLineScan.h"
#include "cli/ReportReader.h"

// --merge: the reports of a survey's files joined into one, each member's last report only.

// What a merge came to.
struct TMergeCount {
  qint64 Members = 0;  // in the merged file
  qint64 Final = 0;
  qint64 Failed = 0;      // listed in OUT.failed
  qint64 ToRetry = 0;     // listed in OUT.to-retry: to scan again, or listed without a report
  qint64 Unreported = 0;  // of ToRetry: members of the list that no file reports
};

// The files beside OUT that list the members to scan again and those failed for good, one
// target per line as the reports name them, so that either can be given to --input.
QString ToRetryFile(const QString& Out);
QString FailedFile(const QString& Out);

// Writes the last report of each member of Reader's sources into Out (whole or not at all:
// it is written beside and renamed), in the order of the members' keys, and the lists beside
// it; a list that would be empty is removed. Listed, when given, names every member the survey
// has, one after another (as a run reads its list): one without a report is to scan. The
// exit status: 0 when every member is final or failed, esTryAgain when some are to scan
// again, esDataError when no file holds a usable report, esCannotCreate when Out (or a list)
// cannot be written. Count tells what it came to.
int MergeReports(TReportReader& Reader, const QString& Out, const TNextTarget& Listed,
                 TMergeCount& Count, QString& Error);

// The line that sums a merge up.
QString MergeLine(const QString& Out, const TMergeCount& Count);
