#include "cli/ScanReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "scan/ScanState.h"
#include "scan/ScanTexts.h"
#include "text/ExString.h"

namespace {

// ISO 8601 to the second, with the offset from UTC always written out ("+09:00"), so that two
// reports of different places compare by their text.
QString IsoTime(const QDateTime& When) {
  const int Offset = When.offsetFromUtc();
  const int Minutes = (Offset < 0 ? -Offset : Offset) / 60;
  return When.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
         (Offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
         QStringLiteral("%1:%2")
             .arg(Minutes / 60, 2, 10, QLatin1Char('0'))
             .arg(Minutes % 60, 2, 10, QLatin1Char('0'));
}

QJsonValue TextOrNull(const QString& Text) {
  return Text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text);
}

QString OutcomeName(TScanEnd::TKind Kind) {
  switch (Kind) {
    case TScanEnd::Completed:
      return QStringLiteral("completed");
    case TScanEnd::Stopped:
      return QStringLiteral("stopped");
    case TScanEnd::Cancelled:
      break;
  }
  return QStringLiteral("cancelled");
}

// What the verdict says, for a program: null unless the scan completed.
QJsonValue VerdictValue(const TScanEnd& End) {
  if (End.Kind != TScanEnd::Completed) return QJsonValue::Null;
  if (End.NothingExamined) return QStringLiteral("not_examined");
  switch (End.Level) {
    case flKnown:
      return QStringLiteral("known");
    case flLikely:
      return QStringLiteral("likely");
    case flPossible:
      return QStringLiteral("possible");
    default:
      return QStringLiteral("nothing_found");
  }
}

// A control character never reaches a terminal from a report's header: the target it names may
// be one that was refused for holding one.
QString Printable(const QString& Text) {
  QString Shown = Text;
  for (QChar& C : Shown) {
    if (C.category() == QChar::Other_Control) C = QChar::ReplacementCharacter;
  }
  return Shown;
}

}  // namespace

void TReportEvents::StatusLine(const QString& Text, const QDateTime& When) {
  if (FReport) FReport->Status.AddLine(TimeStamp(FClock, When) + Text);
}

void TReportEvents::ResultLine(const QString& Text) {
  if (FReport) FReport->Result.AddLine(Text);
}

void TReportEvents::Finding(const TScanFinding& Finding) {
  if (!FReport) return;
  FReport->Result.AddLine((Finding.Stamped ? TimeStamp(FClock, Finding.When) : QString()) +
                          Finding.Line);
  FReport->Findings.push_back(Finding);
}

void TReportEvents::PageUnreadable(const TUnreadablePage& Page) {
  if (!FReport) return;
  FReport->Status.AddLine(TimeStamp(FClock, Page.When) + Page.Line);
  FReport->UnreadablePages.push_back(Page);
}

void TReportEvents::Ended(const TScanEnd& End) {
  if (FReport) FReport->End = End;
}

QByteArray TextReport(const TScanReport& Report) {
  const QString Header =
      QStringLiteral("== 대상: ") +
      (Report.Target.ByDomain ? QStringLiteral("도메인 ") : QStringLiteral("TID ")) +
      Printable(Report.Target.Text) + QStringLiteral(" ==\r\n");
  return (Header + QStringLiteral("== 상태 ==\r\n") + Report.Status.Text() +
          QStringLiteral("\r\n== 결과 ==\r\n") + Report.Result.Text() + QStringLiteral("\r\n"))
      .toUtf8();
}

QJsonObject JsonReport(const TScanReport& Report) {
  QJsonArray Items;
  for (const TSection& Section : CheckItems) {
    if (Report.Items[Section.CheckItem]) Items.append(Section.Caption.toString());
  }
  QJsonArray Findings;
  for (const TScanFinding& F : Report.Findings) {
    Findings.append(QJsonObject{
        {QStringLiteral("section"), F.Section},
        {QStringLiteral("level"), static_cast<int>(F.Level)},
        {QStringLiteral("line"), F.Line},
        {QStringLiteral("rule"), F.Rule},
        {QStringLiteral("excerpt"), F.Excerpt},
        {QStringLiteral("url"), F.Url},
        {QStringLiteral("description"), F.Description},
        {QStringLiteral("time"), IsoTime(F.When)},
    });
  }
  QJsonArray Unreadable;
  for (const TUnreadablePage& Page : Report.UnreadablePages) {
    Unreadable.append(QJsonObject{
        {QStringLiteral("section"), Page.Section},
        {QStringLiteral("url"), Page.Url},
        {QStringLiteral("status"),
         Page.Status < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(Page.Status)},
        {QStringLiteral("line"), Page.Line},
        {QStringLiteral("time"), IsoTime(Page.When)},
    });
  }
  const TScanEnd& End = Report.End;
  return QJsonObject{
      {QStringLiteral("schema_version"), ReportSchemaVersion},
      {QStringLiteral("target"), Report.Target.Text},
      {QStringLiteral("domain"), Report.Target.ByDomain},
      {QStringLiteral("tid"), TextOrNull(End.TID)},
      {QStringLiteral("owner"), TextOrNull(ShortenForPane(End.OwnerName, ShownOwnerNameLength))},
      {QStringLiteral("kind"), Report.Kind->Name.toString()},
      {QStringLiteral("items"), Items},
      {QStringLiteral("start"), IsoTime(Report.Start)},
      {QStringLiteral("elapsed_ms"), static_cast<qint64>(End.ElapsedMs)},
      {QStringLiteral("end"), QJsonObject{{QStringLiteral("outcome"), OutcomeName(End.Kind)},
                                          {QStringLiteral("line"), End.Line}}},
      {QStringLiteral("findings"), Findings},
      {QStringLiteral("unreadable_pages"), Unreadable},
      {QStringLiteral("counts"),
       QJsonObject{{QStringLiteral("suspects"), End.Suspects},
                   {QStringLiteral("trackers"), End.Trackers},
                   {QStringLiteral("unreadable_pages"), End.UnreadablePages},
                   {QStringLiteral("unexamined_items"), End.ItemsUnexamined}}},
      {QStringLiteral("verdict"), QJsonObject{{QStringLiteral("level"), End.Level},
                                              {QStringLiteral("value"), VerdictValue(End)},
                                              {QStringLiteral("text"), TextOrNull(End.Verdict)}}},
      {QStringLiteral("requests"), End.Requests},
      {QStringLiteral("provenance"), Report.Provenance},
  };
}

QByteArray JsonlReport(const TScanReport& Report) { return JsonLine(JsonReport(Report)); }

QByteArray JsonLine(const QJsonObject& Object) {
  const QByteArray Json = QJsonDocument(Object).toJson(QJsonDocument::Compact);
  // DEL and the C1 controls are valid in a JSON string as they stand, but a terminal that shows
  // the line (or a pager) may act on them; escaped, they are the same string to every reader.
  QByteArray Line;
  Line.reserve(Json.size() + 1);
  for (qsizetype I = 0; I < Json.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Json[I]);
    if (Byte == 0x7F) {
      Line += "\\u007f";
    } else if (Byte == 0xC2 && I + 1 < Json.size() &&
               static_cast<unsigned char>(Json[I + 1]) >= 0x80 &&
               static_cast<unsigned char>(Json[I + 1]) <= 0x9F) {
      Line += QByteArray("\\u00") + QByteArray::number(static_cast<unsigned char>(Json[I + 1]), 16);
      ++I;
    } else {
      Line += Json[I];
    }
  }
  Line += '\n';
  return Line;
}

int ExitStatusOf(const TScanEnd& End) {
  if (End.Kind == TScanEnd::Cancelled) return 3;
  if (End.Suspects > 0 || End.Trackers > 0) return 1;
  if (End.Kind == TScanEnd::Completed && End.UnreadablePages == 0 && End.ItemsUnexamined == 0)
    return 0;
  return 2;
}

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
  for (const TSection& Section : CheckItems) {
    if (Options.Items[Section.CheckItem]) Items.append(Section.Caption.toString());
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
