// The CSV format of sentavi-scan: one row per finding and one per member without a finding,
// for a spreadsheet; --resume reads it back.
#include <algorithm>
#include <optional>
#include <utility>

#include "cli/CsvRecords.h"
#include "cli/ReportFormat.h"
#include "scan/ScanReport.h"
#include "scan/ScanState.h"
#include "text/ExString.h"

namespace {

// The columns, in the order of the header row: first what a survey's reader looks for, then
// what tells --resume which scan a report was and what it came to (kind, items, end, state,
// tries), the counts that show a "completed" scan which missed pages or posts, and row and
// rows, which tell that every row of a report is there (a report cut at a row's end looks
// whole otherwise).
constexpr char Header[] =
    "target,domain,owner,outcome,verdict_level,section,rule,list,url,post,time,kind,items,end,"
    "state,tries,unreadable_pages,unexamined_items,row,rows\r\n";
enum TColumn : int {
  cTarget,
  cDomain,
  cOwner,
  cOutcome,
  cVerdictLevel,
  cSection,
  cRule,
  cList,
  cUrl,
  cPost,
  cTime,
  cKind,
  cItems,
  cEnd,
  cState,
  cTries,
  cUnreadablePages,
  cUnexaminedItems,
  cRow,
  cRows,
  ColumnCount
};

QByteArray Number(qint64 Value) { return QByteArray::number(Value); }

// The fields of a row, but those of its finding and its place.
QList<QByteArray> ReportFields(const TScanReport& Report) {
  const TScanEnd& End = Report.End;
  QList<QByteArray> Fields(ColumnCount);
  Fields[cTarget] = CsvField(Report.Target.Text);
  Fields[cDomain] = Report.Target.ByDomain ? "true" : "false";
  Fields[cOwner] = CsvField(ShortenForPane(End.OwnerName, ShownOwnerNameLength));
  Fields[cOutcome] = OutcomeName(End.Kind).toUtf8();
  Fields[cVerdictLevel] = Number(End.Level);
  Fields[cKind] = CsvField(Report.Kind->Name.toString());
  Fields[cItems] = CsvField(TickedCaptions(Report.Items).join(u','));
  Fields[cEnd] = CsvField(End.Line);
  Fields[cState] = StateName(StateOf(Report)).toUtf8();
  Fields[cTries] = Number(Report.Tries);
  Fields[cUnreadablePages] = Number(End.UnreadablePages);
  Fields[cUnexaminedItems] = Number(End.ItemsUnexamined);
  return Fields;
}

QByteArray CsvReport(const TScanReport& Report) {
  QList<QByteArray> Fields = ReportFields(Report);
  const qsizetype Rows = std::max<qsizetype>(1, Report.Findings.size());
  Fields[cRows] = Number(Rows);
  // A member without a finding has its row at the time its scan ended.
  Fields[cTime] = ReportTime(Report.Start.addMSecs(Report.End.ElapsedMs)).toUtf8();
  Fields[cRow] = "1";
  if (Report.Findings.empty()) return CsvRecord(Fields);
  QByteArray Text;
  for (qsizetype Row = 0; Row < Rows; ++Row) {
    const TScanFinding& Finding = Report.Findings[Row];
    Fields[cSection] = CsvField(Finding.Section);
    Fields[cRule] = CsvField(Finding.Rule);
    Fields[cList] = CsvField(FindingList(Finding));
    Fields[cUrl] = CsvField(Finding.Url);
    Fields[cPost] = CsvField(Finding.Description);
    Fields[cTime] = ReportTime(Finding.When).toUtf8();
    Fields[cRow] = Number(Row + 1);
    Text += CsvRecord(Fields);
  }
  return Text;
}

// A record's place in its report: row of rows, both from 1; none when the record is no row of
// a report (the header, or what another program wrote).
std::optional<std::pair<int, int>> PlaceOf(const TCsvRecord& Record) {
  if (Record.Fields.size() != ColumnCount) return std::nullopt;
  bool RowOk = false;
  bool RowsOk = false;
  const int Row = Record.Fields[cRow].toInt(&RowOk);
  const int Rows = Record.Fields[cRows].toInt(&RowsOk);
  if (!RowOk || !RowsOk || Row < 1 || Row > Rows) return std::nullopt;
  return std::pair(Row, Rows);
}

// What follows the last whole report goes: the rows of a report cut short, at a row's end or
// inside one, and a record cut. What is no row of ours is left where it is.
std::optional<TCutRepair> RepairCut(QIODevice& File) {
  if (!File.seek(0)) return std::nullopt;
  TCsvRecords Records(File);
  TCutRepair Repair;
  for (TCsvRecord Record; Records.Next(Record) && Record.Whole;) {
    const std::optional<std::pair<int, int>> Place = PlaceOf(Record);
    if (!Place || Place->first == Place->second) Repair.Keep = Record.End;
  }
  if (Records.Failed()) return std::nullopt;
  return Repair;
}

bool IsHeader(const TCsvRecord& Record) {
  return Record.Whole && Record.Fields.join(',') + "\r\n" == Header;
}

// A report is given once its rows have all come, one after another.
TReadBack ReadBack(QIODevice& Reports, const QString&, const TEachReported& Each) {
  TCsvRecords Records(Reports);
  TReadBack Read;
  TReportedScan Report;
  int RowsSeen = 0;  // of Report; 0 when no report is open
  int ReportRows = 0;
  // The records of a report that never came whole, and those that are no row of a report.
  const auto PassOver = [&](qint64 Records) {
    Read.PassedOver += Records;
    RowsSeen = 0;
  };
  for (TCsvRecord Record; Records.Next(Record);) {
    const std::optional<std::pair<int, int>> Place = PlaceOf(Record);
    const QByteArray Domain = Record.Fields.value(cDomain);
    if (!Record.Whole || !Place || (Domain != "true" && Domain != "false")) {
      PassOver(RowsSeen + (IsHeader(Record) ? 0 : 1));
      continue;
    }
    const auto [Row, Rows] = *Place;
    const TTarget Target = {UnguardedField(Record.Fields[cTarget]), Domain == "true"};
    if (Row == 1) {
      if (RowsSeen > 0) PassOver(RowsSeen);
      Report.Target = Target;
      Report.Kind = UnguardedField(Record.Fields[cKind]);
      Report.Items = UnguardedField(Record.Fields[cItems]).split(u',', Qt::SkipEmptyParts);
      Report.Outcome = QString::fromUtf8(Record.Fields[cOutcome]);
      Report.EndLine = UnguardedField(Record.Fields[cEnd]);
      Report.State = QString::fromUtf8(Record.Fields[cState]);
      Report.Tries = std::max(1, Record.Fields[cTries].toInt());
      ReportRows = Rows;
    } else if (Row != RowsSeen + 1 || Rows != ReportRows || Target.Text != Report.Target.Text ||
               Target.ByDomain != Report.Target.ByDomain) {
      PassOver(RowsSeen + 1);
      continue;
    }
    RowsSeen = Row;
    if (Row == Rows) {
      Each(Report);
      ++Read.Reports;
      RowsSeen = 0;
    }
  }
  PassOver(RowsSeen);
  return Read;
}

}  // namespace

constinit const TReportFormat CsvFormat = {
    .Name = u"csv",
    .Help = u"one row per finding, for a spreadsheet",
    .Report = CsvReport,
    .RepairCut = RepairCut,
    .Head = Header,
    .ReadBack = ReadBack,
};
