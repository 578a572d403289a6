// The text format of sentavi-scan: each report the window's two panes under a line naming the
// target, as a person reads them, its lines ending in LF as the tools of this platform expect
// (the window's panes end theirs in CR LF).
#include "cli/ReportComparison.h"
#include "cli/ReportFormat.h"
#include "cli/ReportOutput.h"
#include "cli/SurveySummary.h"
#include "scan/ScanReport.h"

namespace {

QByteArray TextReport(const TScanReport& Report) {
  const QString Header =
      QStringLiteral("== 대상: ") +
      (Report.Target.ByDomain ? QStringLiteral("도메인 ") : QStringLiteral("TID ")) +
      Printable(Report.Target.Text) + QStringLiteral(" ==\n");
  QString Panes = QStringLiteral("== 상태 ==\r\n") + Report.Status.Text() +
                  QStringLiteral("\r\n== 결과 ==\r\n") + Report.Result.Text() +
                  QStringLiteral("\r\n");
  return (Header + Panes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))).toUtf8();
}

// Nothing of a cut report is taken away, as nothing reads the file back; the next report
// starts a line of its own.
std::optional<TCutRepair> RepairCut(QIODevice& File) {
  const std::optional<qint64> LastLine = LastLineStart(File);
  if (!LastLine) return std::nullopt;
  const qint64 Size = File.size();
  return TCutRepair{.Keep = Size, .Append = *LastLine < Size ? QByteArray("\n") : QByteArray()};
}

}  // namespace

constinit const TReportFormat TextFormat = {
    .Name = u"text",
    .Help = u"both panes as the window shows them",
    .Report = TextReport,
    .RepairCut = RepairCut,
    .Comparison = &ComparisonText,
    .Summary = SummaryText,
};
