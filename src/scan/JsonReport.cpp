// A scan's report as JSON: the object, its one line, and the times and names it writes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "scan/ScanReport.h"
#include "scan/ScanState.h"
#include "text/ExString.h"

namespace {

QJsonValue TextOrNull(const QString& Text) {
  return Text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(Text);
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

QJsonArray FindingsJson(const std::vector<TScanFinding>& Findings) {
  QJsonArray Array;
  for (const TScanFinding& F : Findings) {
    Array.append(QJsonObject{
        {QStringLiteral("section"), F.Section},
        {QStringLiteral("level"), static_cast<int>(F.Level)},
        {QStringLiteral("line"), F.Line},
        {QStringLiteral("rule"), F.Rule},
        {QStringLiteral("excerpt"), F.Excerpt},
        {QStringLiteral("url"), F.Url},
        {QStringLiteral("description"), F.Description},
        {QStringLiteral("time"), ReportTime(F.When)},
    });
  }
  return Array;
}

QJsonArray UnreadableJson(const std::vector<TUnreadablePage>& Pages) {
  QJsonArray Array;
  for (const TUnreadablePage& Page : Pages) {
    Array.append(QJsonObject{
        {QStringLiteral("section"), Page.Section},
        {QStringLiteral("url"), Page.Url},
        {QStringLiteral("status"),
         Page.Status < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(Page.Status)},
        {QStringLiteral("line"), Page.Line},
        {QStringLiteral("time"), ReportTime(Page.When)},
    });
  }
  return Array;
}

}  // namespace

QString ReportTime(const QDateTime& When) {
  const int Offset = When.offsetFromUtc();
  const int Minutes = (Offset < 0 ? -Offset : Offset) / 60;
  return When.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) +
         (Offset < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
         QStringLiteral("%1:%2")
             .arg(Minutes / 60, 2, 10, QLatin1Char('0'))
             .arg(Minutes % 60, 2, 10, QLatin1Char('0'));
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

QJsonObject JsonReport(const TScanReport& Report) {
  const TScanEnd& End = Report.End;
  return QJsonObject{
      {QStringLiteral("schema_version"), ReportSchemaVersion},
      {QStringLiteral("target"), Report.Target.Text},
      {QStringLiteral("domain"), Report.Target.ByDomain},
      {QStringLiteral("tid"), TextOrNull(End.TID)},
      {QStringLiteral("owner"), TextOrNull(ShortenForPane(End.OwnerName, ShownOwnerNameLength))},
      {QStringLiteral("kind"), Report.Kind->Name.toString()},
      {QStringLiteral("items"), QJsonArray::fromStringList(TickedCaptions(Report.Items))},
      {QStringLiteral("start"), ReportTime(Report.Start)},
      {QStringLiteral("elapsed_ms"), static_cast<qint64>(End.ElapsedMs)},
      {QStringLiteral("end"),
       QJsonObject{{QStringLiteral("outcome"), OutcomeName(End.Kind)},
                   {QStringLiteral("line"), End.Line},
                   {QStringLiteral("host"), TextOrNull(Report.NoAnswerFrom)}}},
      {QStringLiteral("findings"), FindingsJson(Report.Findings)},
      {QStringLiteral("unreadable_pages"), UnreadableJson(Report.UnreadablePages)},
      {QStringLiteral("counts"),
       QJsonObject{{QStringLiteral("suspects"), End.Suspects},
                   {QStringLiteral("trackers"), End.Trackers},
                   {QStringLiteral("unreadable_pages"), End.UnreadablePages},
                   {QStringLiteral("unexamined_items"), End.ItemsUnexamined}}},
      {QStringLiteral("verdict"), QJsonObject{{QStringLiteral("level"), End.Level},
                                              {QStringLiteral("value"), VerdictValue(End)},
                                              {QStringLiteral("text"), TextOrNull(End.Verdict)}}},
      {QStringLiteral("requests"), End.Requests},
      {QStringLiteral("tries"), Report.Tries},
      {QStringLiteral("state"), StateName(StateOf(Report))},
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
