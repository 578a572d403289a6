#pragma once

#include <QIODevice>

#include "cli/ReportFormat.h"
#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"

// Whether a report says all there is to say of its target: its scan came to its verdict, or
// the target itself was the answer (invalid, blocked). A stopped scan, and one that met no
// server or a server's error, did not.
bool ReportIsFinal(const TReportedScan& Report);

// Tells Seen of every report of a file in the format of Options, the later of a target's
// reports superseding the earlier: done when it is final and was made with the kind and items
// of Options (with ResumeAnyScan: whatever it was made with). What is no whole report is
// passed over.
void ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen);
