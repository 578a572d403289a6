// What an output file already reports, for --resume: the targets whose last report is final.
#include "cli/ResumeFile.h"

#include "scan/ScanReport.h"
#include "scan/ScanTexts.h"

bool ReportIsFinal(const TReportedScan& Report) {
  if (Report.Outcome == QStringLiteral("completed")) return true;
  if (Report.Outcome != QStringLiteral("cancelled")) return false;
  return Report.EndLine == ScanTexts::InvalidTid || Report.EndLine == ScanTexts::InvalidDomain ||
         Report.EndLine == ScanTexts::Blocked;
}

void ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen) {
  if (Options.Format->ReadBack == nullptr) return;
  const QStringList Items = TickedCaptions(Options.Items);
  const QString Kind = Options.Kind->Name.toString();
  Options.Format->ReadBack(Reports, [&](const TReportedScan& Report) {
    const bool SameScan = Options.ResumeAnyScan || (Report.Kind == Kind && Report.Items == Items);
    Seen.Reported(Report.Target, SameScan && ReportIsFinal(Report));
  });
}
