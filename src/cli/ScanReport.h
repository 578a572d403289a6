#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QJsonObject>
#include <QString>
#include <array>
#include <vector>

#include "cli/PaneText.h"
#include "cli/SeenTargets.h"
#include "cli/TargetList.h"
#include "scan/Clock.h"
#include "scan/ScanChoices.h"
#include "scan/ScanEvents.h"

// The version of the jsonl report's layout (scan-report.schema.json beside this file), the
// contract with the programs that read the reports: raised whenever a key is added, changes its
// meaning or goes. 2 added "provenance".
inline constexpr int ReportSchemaVersion = 3;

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
  QJsonObject Provenance;  // what made the report (Provenance.h)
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
// Object on one line ending in LF, DEL and the C1 controls escaped as the C0 ones are.
QByteArray JsonLine(const QJsonObject& Object);

// What a target's scan says to the program's exit status: 0 complete with nothing found, 1
// something found, 2 nothing found but the scan incomplete (pages unread, posts the classifier
// failed on, or stopped), 3 not
// scanned (invalid, blocked, no connection, a server error).
int ExitStatusOf(const TScanEnd& End);

// Whether a report says all there is to say of its target: its scan came to its verdict, or
// the target itself was the answer (invalid, blocked). A stopped scan, and one that met no
// server or a server's error, did not.
bool ReportIsFinal(const QJsonObject& Report);

// Tells Seen of every report of a jsonl file, the later of a target's reports superseding the
// earlier: done when it is final and was made with the kind and items of Options (with
// ResumeAnyScan: whatever it was made with). A line that is no whole report is passed over.
void ReadReportedTargets(QIODevice& Reports, const TScanOptions& Options, TSeenTargets& Seen);
