// sentavi-scan --summary: the files of reports read one report at a time into the summary,
// which is written once they are all read.
#include "cli/SummaryRun.h"

#include <QFile>
#include <cstdio>

#include "cli/CommandLineScan.h"
#include "cli/JsonlReport.h"
#include "cli/ReportOutput.h"
#include "cli/SurveySummary.h"

namespace {

void PrintError(const QString& Message) {
  std::fprintf(stderr, "sentavi-scan: %s\n", Printable(Message).toLocal8Bit().constData());
}

// Reads every report of Files into Summary; false, having said why, when a file cannot be read.
bool ReadSurvey(const QStringList& Files, TSurveySummary& Summary) {
  for (const QString& Name : Files) {
    QFile Reports(Name);
    if (!Reports.open(QIODevice::ReadOnly)) {
      PrintError(QStringLiteral("cannot read %1: %2").arg(Name, Reports.errorString()));
      return false;
    }
    ForEachJsonReport(
        Reports, [&Summary](const QJsonObject& Report, const TTarget&) { Summary.Add(Report); });
    Summary.FileRead();
  }
  return true;
}

}  // namespace

int SummarizeReports(const TScanOptions& Options) {
  TSurveySummary Survey;
  if (!ReadSurvey(Options.Targets, Survey)) return esNoInput;
  std::optional<TSurveySummary> Old;
  if (!Options.CompareWith.isEmpty() && !ReadSurvey({Options.CompareWith}, Old.emplace()))
    return esNoInput;
  TReportOutput Output;
  const QByteArray Summary = Options.Format->Summary(Survey.Figures(Old ? &*Old : nullptr));
  switch (Output.Write(Summary)) {
    case TReportOutput::Written:
      return 0;
    case TReportOutput::Closed:
      return esOutputClosed;
    case TReportOutput::Failed:
      break;
  }
  PrintError(QStringLiteral("cannot write to standard output: %1").arg(Output.Error()));
  return esOutputFailed;
}
