#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "scan/Clock.h"
#include "scan/PaneText.h"
#include "scan/ScanChoices.h"
#include "scan/ScanEvents.h"
#include "scan/ScanTarget.h"

// The version of the JSON report's layout (src/cli/scan-report.schema.json), the contract with
// the programs that read the reports: raised whenever a key is added, changes its meaning or
// goes. 2 added "provenance", 3 "verdict.value", 4 "tries", "state" and "end.host".
inline constexpr int ReportSchemaVersion = 4;

// Scans of a member after which one that still has to be made again counts as failed.
inline constexpr int MostTries = 3;

// What a report says of its member for a survey: all there is to say (a verdict over a
// complete scan, or the answer that the target is invalid or blocked), or to be scanned again
// (the scan met no server or a server's error, a page got no answer, or it was stopped), or,
// still so after MostTries scans, failed for good.
enum class TReportState { Final, ToRetry, Failed };

// What one target's scan came to: both panes as the window would show them, and every event
// of the scan as a program reads it. The window and sentavi-scan write it alike.
struct TScanReport {
  TTarget Target;
  const TScanKind* Kind = &ScanKinds[skStandard];
  std::array<bool, CheckItems.size()> Items{};
  QDateTime Start;
  TPaneText Status;
  TPaneText Result;
  std::vector<TScanFinding> Findings;
  std::vector<TUnreadablePage> UnreadablePages;
  TScanEnd End;
  QJsonObject Provenance;  // what made the report, as its maker tells it
  // Scans of the member that the report's file holds, this one counted.
  int Tries = 1;
  // The host and port ("host:port") that did not answer, when the scan met no server.
  QString NoAnswerFrom;
};

// Whether the scan has to be made again before its report can say what its member holds.
bool ToScanAgain(const TScanReport& Report);
// The state of a report whose scan is to be made again (ScanAgain) or not, at its member's
// Tries-th scan: to be made again, it is failed from the MostTries-th on, unless it met no server
// (NoServer). An outage is no fault of the member's, whichever members it meets, so those are
// scanned again until the service is back.
TReportState StateAt(bool ScanAgain, int Tries, bool NoServer);
TReportState StateOf(const TScanReport& Report);
// "final", "to_retry" or "failed", as reports write a state.
QString StateName(TReportState State);

// Writes the events of a scan into the report given it, the panes as the window writes them,
// their lines stamped by the scan's clock. Between two reports it writes nowhere.
class TReportEvents : public TScanEvents {
 public:
  void WriteInto(TScanReport* Report, TWallClock Clock = {}) {
    FReport = Report;
    FClock = std::move(Clock);
  }

  void StatusLine(const QString& Text, const QDateTime& When) override;
  void ResultLine(const QString& Text) override;
  void Finding(const TScanFinding& Finding) override;
  void PageUnreadable(const TUnreadablePage& Page) override;
  void Progress(int, int) override {}
  void Ended(const TScanEnd& End) override;

 private:
  TScanReport* FReport = nullptr;
  TWallClock FClock;
};

// The captions of the items ticked, in the window's order: how a report names its sections.
QStringList TickedCaptions(const std::array<bool, CheckItems.size()>& Items);

// The list or table that named a finding: a tracker list's title (our own loggers and counters
// are lists too), "built-in signatures" (the table of known tracker addresses), "built-in
// analytics loaders" (self-hosted analytics known by their loader), "built-in loggers" (the table
// of IP loggers and counters that our own lists took the place of); empty for what the
// classifier judged by itself (hidden or tiny content, a script that sets a source, a picture
// behind a link shortener, Flash on the home screen).
QString FindingList(const TScanFinding& Finding);

// The report as one JSON object.
QJsonObject JsonReport(const TScanReport& Report);
// The JSON report on one line, ending in LF: what a file of JSON Lines holds for one scan.
QByteArray JsonlReport(const TScanReport& Report);
// Object on one line ending in LF, DEL and the C1 controls escaped as the C0 ones are.
QByteArray JsonLine(const QJsonObject& Object);

// A time as reports write it: ISO 8601 to the second, with the offset from UTC always written
// out ("+09:00"), so that two reports of different places compare by their text.
QString ReportTime(const QDateTime& When);
// How a scan ended, for a program: "completed", "stopped" or "cancelled".
QString OutcomeName(TScanEnd::TKind Kind);
