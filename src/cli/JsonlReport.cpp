// The JSON Lines format of sentavi-scan: one JSON object per report on a line of its own, for
// programs; --resume reads it back.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/JsonlReport.h"
#include "cli/ReportComparison.h"
#include "cli/ReportFormat.h"
#include "cli/SurveySummary.h"
#include "scan/ScanReport.h"

namespace {

// A cut last line is no whole report: it goes, so that every line of the file stays one.
std::optional<TCutRepair> RepairCut(QIODevice& File) {
  const std::optional<qint64> LastLine = LastLineStart(File);
  if (!LastLine) return std::nullopt;
  return TCutRepair{.Keep = *LastLine};
}

void ReadBack(QIODevice& Reports, const TEachReported& Each) {
  ForEachJsonReport(Reports, [&Each](const QJsonObject& Report, const TTarget& Target) {
    TReportedScan Scan;
    Scan.Target = Target;
    Scan.Kind = Report.value(QStringLiteral("kind")).toString();
    for (const QJsonValue Item : Report.value(QStringLiteral("items")).toArray()) {
      // An item that is no text can match no caption, as the file's scan matches no run's.
      Scan.Items << (Item.isString() ? Item.toString() : QStringLiteral("\uFFFF"));
    }
    const QJsonObject End = Report.value(QStringLiteral("end")).toObject();
    Scan.Outcome = End.value(QStringLiteral("outcome")).toString();
    Scan.EndLine = End.value(QStringLiteral("line")).toString();
    Each(Scan);
  });
}

}  // namespace

void ForEachJsonReport(QIODevice& Reports,
                       const std::function<void(const QJsonObject&, const TTarget&)>& Each) {
  while (!Reports.atEnd()) {
    const QJsonDocument Document = QJsonDocument::fromJson(Reports.readLine());
    if (!Document.isObject()) continue;
    const QJsonObject Report = Document.object();
    const QJsonValue Target = Report.value(QStringLiteral("target"));
    const QJsonValue Domain = Report.value(QStringLiteral("domain"));
    if (!Target.isString() || !Domain.isBool()) continue;
    Each(Report, {Target.toString(), Domain.toBool()});
  }
}

constinit const TReportFormat JsonlFormat = {
    .Name = u"jsonl",
    .Help = u"one JSON object per line",
    .Report = JsonlReport,
    .RepairCut = RepairCut,
    .ReadBack = ReadBack,
    .Comparison = ComparisonJsonl,
    .Summary = SummaryJsonl,
};
