#pragma once

#include <QIODevice>
#include <QString>

#include "cli/ReportFormat.h"
#include "cli/ScanOptions.h"
#include "cli/SeenTargets.h"

// Whether a report says all there is to say of its target for a run that resumes: it is final
// (its scan came to its verdict, or the target itself was the answer: invalid, blocked), or
// failed for good. A scan to be made again is not: one that was stopped, met no server or a
// server's error, or read a page that had no answer.
bool ReportIsFinal(const TReportedScan& Report);

// Tells Seen of every report of a file in the format of Options, named Name, the later of a
// target's reports superseding the earlier: done when Resuming and it is final and was made
// with the kind and items of Options (with ResumeAnyScan: whatever it was made with). Every
// report counts towards its target's tries. What is no whole report is passed over.
TReadBack ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen,
                              bool Resuming = true,
                              const QString& Name = QStringLiteral("the output file"));
