#pragma once

#include <QIODevice>
#include <QJsonObject>

#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"

// Whether a report says all there is to say of its target: its scan came to its verdict, or
// the target itself was the answer (invalid, blocked). A stopped scan, and one that met no
// server or a server's error, did not.
bool ReportIsFinal(const QJsonObject& Report);

// Tells Seen of every report of a jsonl file, the later of a target's reports superseding the
// earlier: done when it is final and was made with the kind and items of Options (with
// ResumeAnyScan: whatever it was made with). A line that is no whole report is passed over.
void ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen);
