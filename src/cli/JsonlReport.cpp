// The JSON Lines format of sentavi-scan: one JSON object per report on a line of its own, for
// programs; --resume reads it back.
#include <QJsonArray>
#include <QJsonObject>

#include "cli/ReportComparison.h"
#include "cli/ReportFormat.h"
#include "cli/ReportReader.h"
#include "cli/SurveySummary.h"
#include "scan/ScanReport.h"

namespace {

// A cut last line is no whole report: it goes, so that every line of the file stays one.
std::optional<TCutRepair> RepairCut(QIODevice& File) {
  const std::optional<qint64> LastLine = LastLineStart(File);
  if (!LastLine) return std::nullopt;
  return TCutRepair{.Keep = *LastLine};
}

TReadBack ReadBack(QIODevice& Reports, const QString& Name, const TEachReported& Each) {
  TReportReader Reader;
  Reader.AddDevice(Reports, Name);
  Reader.Read([&Each](const TReadReport& Read) {
    const QJsonObject& Report = Read.Report;
    TReportedScan Scan;
    Scan.Target = Read.Target;
    Scan.Kind = Report.value(QStringLiteral("kind")).toString();
    for (const QJsonValue Item : Report.value(QStringLiteral("items")).toArray()) {
      // An item that is no text can match no caption, as the file's scan matches no run's.
      Scan.Items << (Item.isString() ? Item.toString() : QStringLiteral("\uFFFF"));
    }
    const QJsonObject End = Report.value(QStringLiteral("end")).toObject();
    Scan.Outcome = End.value(QStringLiteral("outcome")).toString();
    Scan.EndLine = End.value(QStringLiteral("line")).toString();
    Scan.State = Report.value(QStringLiteral("state")).toString();
    Scan.Tries = Report.value(QStringLiteral("tries")).toInt(1);
    Each(Scan);
  });
  return {Reader.Usable(), Reader.PassedOver()};
}

}  // namespace

constinit const TReportFormat JsonlFormat = {
    .Name = u"jsonl",
    .Help = u"one JSON object per line",
    .Report = JsonlReport,
    .RepairCut = RepairCut,
    .ReadBack = ReadBack,
    .Comparison = &ComparisonJsonl,
    .Summary = SummaryJsonl,
};
