#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "scan/ScanTarget.h"

struct TScanReport;
struct TComparisonForm;
struct TSurveyFigures;

// A report read back from an output file: what --resume needs to know of it.
struct TReportedScan {
  TTarget Target;
  QString Kind;       // the scan kind's name in the window ("표준")
  QStringList Items;  // the captions of the check items ticked, in the window's order
  QString Outcome;    // "completed", "stopped" or "cancelled"
  QString EndLine;    // the status pane's line that ended the scan, without its stamp
  QString State;      // "final", "to_retry" or "failed" (StateName)
  int Tries = 1;      // scans of the target that the file held with this one
};
using TEachReported = std::function<void(const TReportedScan&)>;

// What reading a file back came to: the whole reports it gave, and what it passed over that
// was no whole report of this format (each named on standard error where the format can).
struct TReadBack {
  qint64 Reports = 0;
  qint64 PassedOver = 0;
};

// How an output file whose end was cut inside a report (a full disk, a kill) is mended before a
// run appends to it: the bytes from Keep on are moved to FILE.cut, then Append is written.
struct TCutRepair {
  qint64 Keep = 0;
  QByteArray Append = {};
};

// A format of sentavi-scan's reports: one row of the table of formats (ReportFormats), its
// parts in a file of its own (TextReport.cpp, JsonlReport.cpp, CsvReport.cpp, HtmlSummary.cpp).
// A part a format has no form for is null.
struct TReportFormat {
  QStringView Name;  // on the command line: --format NAME
  QStringView Help;  // what --help says it writes
  // The bytes of one report, whole: they go out in one write, so that a run cut short leaves
  // at most its last report cut.
  QByteArray (*Report)(const TScanReport& Report);
  // How a file of this format is mended when its end was cut; none when File cannot be read.
  std::optional<TCutRepair> (*RepairCut)(QIODevice& File);
  // What a new or empty output starts with, once (a header row).
  QByteArrayView Head = {};
  // Gives each whole report of a file of this format, named Name, in the file's order; null
  // when the format cannot be read back, and so not resumed (--resume).
  TReadBack (*ReadBack)(QIODevice& Reports, const QString& Name,
                        const TEachReported& Each) = nullptr;
  // How a comparison of two surveys (--compare) is written in this format.
  const TComparisonForm* Comparison = nullptr;
  // A survey's summary (--summary) in this format, whole.
  QByteArray (*Summary)(const TSurveyFigures& Figures) = nullptr;
};

extern const TReportFormat TextFormat;
extern const TReportFormat JsonlFormat;
extern const TReportFormat CsvFormat;
extern const TReportFormat HtmlFormat;

// Every format, in the order --help names them.
std::span<const TReportFormat* const> ReportFormats();
// The format of that name; null when there is none.
const TReportFormat* ReportFormatNamed(QStringView Name);

// For the formats' repairs: where the last line of File starts (after its last LF), File's size
// when it ends in one; none when File cannot be read.
std::optional<qint64> LastLineStart(QIODevice& File);
