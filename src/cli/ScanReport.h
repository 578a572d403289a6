#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <array>
#include <vector>

#include "cli/PaneText.h"
#include "cli/TargetList.h"
#include "scan/Clock.h"
#include "scan/ScanChoices.h"
#include "scan/ScanEvents.h"

// The version of the jsonl report's layout (scan-report.schema.json beside this file): raised
// whenever a key changes its meaning or goes.
inline constexpr int ReportSchemaVersion = 1;

// What one target's scan came to: both panes as the window would show them, and every event
// of the scan as a program reads it.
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

// The text report: a header line naming the target, then both panes under their captions,
// every line ending in CR LF as the panes separate them.
QByteArray TextReport(const TScanReport& Report);
// The jsonl report: one JSON object on one line, ending in LF.
QByteArray JsonlReport(const TScanReport& Report);
QJsonObject JsonReport(const TScanReport& Report);

// What a target's scan says to the program's exit status: 0 complete with nothing found, 1
// something found, 2 nothing found but the scan incomplete (pages unread, posts the classifier
// failed on, or stopped), 3 not
// scanned (invalid, blocked, no connection, a server error).
int ExitStatusOf(const TScanEnd& End);

// The targets whose reports in a jsonl file came to an end (a stopped scan's did not), each as
// TargetKey names it. A line that is no whole report, a cut last line among them, is passed
// over.
QSet<QString> ReportedTargets(QIODevice& Reports);
QString TargetKey(const TTarget& Target);
