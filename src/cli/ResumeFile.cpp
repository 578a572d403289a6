// What an output file already reports, for --resume and the tries of a run's reports.
#include "cli/ResumeFile.h"

#include "scan/ScanReport.h"

bool ReportIsFinal(const TReportedScan& Report) {
  return Report.State == StateName(TReportState::Final) ||
         Report.State == StateName(TReportState::Failed);
}

TReadBack ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen,
                              bool Resuming, const QString& Name) {
  if (Options.Format->ReadBack == nullptr) return {};
  const QStringList Items = TickedCaptions(Options.Items);
  const QString Kind = Options.Kind->Name.toString();
  return Options.Format->ReadBack(Reports, Name, [&](const TReportedScan& Report) {
    const bool SameScan = Options.ResumeAnyScan || (Report.Kind == Kind && Report.Items == Items);
    Seen.Reported(Report.Target, Resuming && SameScan && ReportIsFinal(Report));
  });
}
