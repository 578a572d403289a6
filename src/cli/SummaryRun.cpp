// sentavi-scan --summary: the files of reports read through the report reader, each member's
// last report into the summary, which is written once they are all read.
#include "cli/SummaryRun.h"

#include <algorithm>
#include <cstdio>

#include "cli/CommandLineScan.h"
#include "cli/ReportOutput.h"

namespace {

void PrintError(const QString& Message) {
  std::fprintf(stderr, "sentavi-scan: %s\n", Printable(Message).toLocal8Bit().constData());
}

// Names a last report that Add passed over, as the reader names the lines it passes over.
void PassedOver(const TReportReader& Reader, const TReadReport& Last) {
  PrintError(QStringLiteral("%1:%2: a report of no outcome a scan has, passed over")
                 .arg(Reader.SourceName(Last.Source))
                 .arg(Last.Line));
}

// The files added to Reader; false, said, when one cannot be read.
bool AddFiles(TReportReader& Reader, const QStringList& Files) {
  return std::all_of(Files.begin(), Files.end(),
                     [&Reader](const QString& File) { return Reader.AddFile(File); });
}

}  // namespace

void ReadSurvey(TReportReader& Reader, TSurveySummary& Summary) {
  ForEachLastReport(Reader, [&](const TReadReport& Last, int Reports) {
    if (!Summary.Add(Last.Report, StateOf(Last, Reports), TMemberIndex::KeyOf(Last.Target)))
      PassedOver(Reader, Last);
  });
  Summary.ReadFrom(Reader.Sources(), Reader.Usable());
}

TPreviousSurvey::TPreviousSurvey(TReportReader& Reader) : FReader(Reader) {
  FReader.Read([this](const TReadReport& Report) { FIndex.Add(Report); });
}

std::optional<QJsonObject> TPreviousSurvey::LastReportOf(const QByteArray& Key) {
  const TMemberIndex::TMember* Member = FIndex.Find(Key);
  if (Member == nullptr) return std::nullopt;
  std::optional<TReadReport> Last =
      FReader.ReportAt(Member->Source, Member->Offset, Member->Length);
  if (!Last) return std::nullopt;
  return std::move(Last->Report);
}

int SummarizeReports(const TScanOptions& Options) {
  // Every file is opened before any is read: one that cannot be is said at once.
  TReportReader Reader;
  TReportReader OldReader;
  if (!AddFiles(Reader, Options.Targets)) return esNoInput;
  const bool Compared = !Options.CompareWith.isEmpty();
  if (Compared && !OldReader.AddFile(Options.CompareWith)) return esNoInput;
  std::optional<TPreviousSurvey> Old;
  if (Compared) {
    Old.emplace(OldReader);
    if (OldReader.Status() != 0) {
      PrintError(OldReader.NothingUsableLine());
      return esDataError;
    }
  }
  TSurveySummary Summary = Old ? TSurveySummary(Old->Report(), Old->Members()) : TSurveySummary();
  ReadSurvey(Reader, Summary);
  if (Reader.Status() != 0) {
    PrintError(Reader.NothingUsableLine());
    return esDataError;
  }
  TReportOutput Output;
  switch (Output.Write(Options.Format->Summary(Summary.Figures()))) {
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
