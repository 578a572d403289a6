#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cli/ReportComparison.h"
#include "scan/ScanReport.h"
#include "scan/Sections.h"

// A survey at a glance: its members counted by how their scans ended and by verdict, and each
// tracker service by the members that run it, each member by its last report. The summary is
// counted as the members' last reports come, one at a time, and keeps nothing of a member; a
// previous survey it is held against is asked for the member's report there.

// How a member's last scan ended, for the summary.
enum TSummaryOutcome : uint8_t { soCompleted, soStopped, soCancelled };
inline constexpr int SummaryOutcomeCount = 3;

// What a completed scan's verdict says, as the reports name it.
enum TSummaryVerdict : uint8_t { svNothingFound, svPossible, svLikely, svKnown, svNotExamined };
inline constexpr int SummaryVerdictCount = 5;

// A tracker service: the host its findings name and the list or table whose rule named it.
struct TServiceKey {
  QString Host;
  QString List;
  bool operator==(const TServiceKey&) const = default;
};
size_t qHash(const TServiceKey& Key, size_t Seed = 0);

// The services of a survey, each numbered once, in the order they were first met.
class TServiceTable {
 public:
  uint32_t IndexOf(const TServiceKey& Key);
  const TServiceKey& Key(uint32_t Index) const { return FKeys[Index]; }
  size_t Size() const { return FKeys.size(); }

 private:
  QHash<TServiceKey, uint32_t> FIndex;
  std::vector<TServiceKey> FKeys;
};

// One tracker service of a survey: the members that run it, by section, and against a previous
// survey the members that started and stopped running it.
struct TServiceFigures {
  TServiceKey Key;
  QString Name = {};  // its readable name where our own lists give one; empty otherwise
  int Members = 0;
  std::array<int, CheckItems.size()> BySection{};  // members that run it in each section
  int Started = 0;
  int Stopped = 0;
};

// Against a previous survey: the members both hold, and how many of them were scanned to their
// end on both sides, which alone say what started or stopped; of those, how many were scanned
// with another kind, items, program version or tracker lists, where a service may start or stop
// with the way of scanning.
struct TComparedFigures {
  int OldMembers = 0;
  int InBoth = 0;
  int Comparable = 0;
  int MadeDifferently = 0;
};

// The summary of a survey, as its forms write it.
struct TSurveyFigures {
  int Files = 0;
  qint64 Reports = 0;  // the usable reports read, those their members' later ones supersede too
  int Members = 0;
  std::array<int, SummaryOutcomeCount> ByOutcome{};
  std::array<int, SummaryVerdictCount> ByVerdict{};  // of the completed scans
  int Incomplete = 0;  // stopped, or completed with pages unread or posts not examined
  int ToRetry = 0;
  int Failed = 0;
  // The members whose sections were looked at, completed or stopped: what a service's share is
  // of (a target not scanned runs nothing that could be seen).
  int Scanned() const { return ByOutcome[soCompleted] + ByOutcome[soStopped]; }
  std::optional<TComparedFigures> Compared;
  // Most members first, then by host and list; against a previous survey also the services
  // that no member runs now but some stopped running.
  std::vector<TServiceFigures> Services;
};

// A previous survey's last report of the member of a key; none when it has none.
using TPreviousReport = std::function<std::optional<QJsonObject>(const QByteArray& Key)>;

// A survey's summary, counted as each member's last report comes.
class TSurveySummary {
 public:
  // Against a previous survey of OldMembers members, when Old is given.
  explicit TSurveySummary(TPreviousReport Old = {}, int OldMembers = 0)
      : FOld(std::move(Old)), FOldMembers(OldMembers) {}

  // Counts Report, the last report of the member Key, which leaves the member in State. False,
  // counting nothing, when it says no outcome a report has.
  bool Add(const QJsonObject& Report, TReportState State, const QByteArray& Key);
  // What the reports were read from.
  void ReadFrom(int Files, qint64 Reports) {
    FFigures.Files = Files;
    FFigures.Reports = Reports;
  }
  TSurveyFigures Figures() const;

 private:
  // Against the previous survey: the services the member Key started and stopped running, Now
  // being the ones it runs today (FServices' indices, sorted, each once).
  void CountChanges(const QByteArray& Key, const TMemberState& State,
                    const std::vector<uint32_t>& Now);
  TServiceFigures& Row(uint32_t Service);

  TPreviousReport FOld;
  int FOldMembers;
  TSurveyFigures FFigures;
  TComparedFigures FCompared;
  TServiceTable FServices;
  std::vector<TServiceFigures> FRows;  // by service index
};

// A verdict's name in reports and in the summary's JSON ("nothing_found").
QLatin1StringView VerdictName(TSummaryVerdict Verdict);

// The host that a finding's result line names ("[http://host] ..."), lower case; empty when it
// names none.
QString FindingHost(const QString& Line);

// The version of the layout of a summary in JSON Lines (summary-report.schema.json beside this
// file), raised whenever a key is added, changes its meaning or goes.
inline constexpr int SummarySchemaVersion = 1;

// What the summary's text and page say alike: a verdict ("nothing found"), what the survey was
// read from ("1,012 reports in 1 file"), a share of Of ("12.6%"), the sections a service was
// found in ("다이어리 100, 게시판 20"), a service by its name where it has one ("HITS
// (hits.seeyoufarm.com)"), its host otherwise.
QString VerdictPhrase(TSummaryVerdict Verdict);
QString ReadFromText(const TSurveyFigures& Figures);
QString ShareText(int Members, int Of);
QString SectionsText(const TServiceFigures& Service);
QString ServiceLabel(const TServiceFigures& Service);

// The summary's forms: for a terminal, as JSON Lines (a line for the survey, then one per
// service), and as a page of HTML that needs nothing else to be read.
QByteArray SummaryText(const TSurveyFigures& Figures);
QByteArray SummaryJsonl(const TSurveyFigures& Figures);
QByteArray SummaryHtml(const TSurveyFigures& Figures);
