// What an output file already reports, for --resume: the targets whose last report is final.
#include "cli/ResumeFile.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "scan/ScanTexts.h"

bool ReportIsFinal(const QJsonObject& Report) {
  const QJsonObject End = Report.value(QStringLiteral("end")).toObject();
  const QString Outcome = End.value(QStringLiteral("outcome")).toString();
  if (Outcome == QStringLiteral("completed")) return true;
  if (Outcome != QStringLiteral("cancelled")) return false;
  const QString Line = End.value(QStringLiteral("line")).toString();
  return Line == ScanTexts::InvalidTid || Line == ScanTexts::InvalidDomain ||
         Line == ScanTexts::Blocked;
}

void ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen) {
  QJsonArray Items;
  for (const TCheckItemInfo& Info : CheckItems) {
    if (Options.Items[Info.Item]) Items.append(Info.Caption.toString());
  }
  const QString Kind = Options.Kind->Name.toString();
  while (!Reports.atEnd()) {
    const QByteArray Line = Reports.readLine();
    const QJsonDocument Document = QJsonDocument::fromJson(Line);
    if (!Document.isObject()) continue;
    const QJsonObject Report = Document.object();
    const QJsonValue Target = Report.value(QStringLiteral("target"));
    const QJsonValue Domain = Report.value(QStringLiteral("domain"));
    if (!Target.isString() || !Domain.isBool()) continue;
    const bool SameScan =
        Options.ResumeAnyScan || (Report.value(QStringLiteral("kind")).toString() == Kind &&
                                  Report.value(QStringLiteral("items")).toArray() == Items);
    Seen.Reported({Target.toString(), Domain.toBool()}, SameScan && ReportIsFinal(Report));
  }
}
