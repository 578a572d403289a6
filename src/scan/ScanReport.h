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
// goes. 2 added "provenance".
inline constexpr int ReportSchemaVersion = 3;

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
};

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

// The list or table that named a finding: a tracker list's title, "built-in signatures" (the
// table of known tracker addresses), "built-in loggers" (the IP loggers and counters of our own);
// empty for what the classifier judged by itself (hidden or tiny content, a script that sets a
// source, Flash on the home screen).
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
