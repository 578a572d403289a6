#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scan/Sections.h"

// A survey at a glance: its members counted by how their scans ended and by verdict, and each
// tracker service by the members that run it, each member by its last report. What is kept
// while reports are read grows with the members and the services, never with the reports.

// How a member's last scan ended, for the summary.
enum TSummaryOutcome : uint8_t { soCompleted, soStopped, soCancelled };
inline constexpr int SummaryOutcomeCount = 3;

// What a completed scan's verdict says, as the reports name it.
enum TSummaryVerdict : uint8_t { svNothingFound, svPossible, svLikely, svKnown, svNotExamined };
inline constexpr int SummaryVerdictCount = 5;

// Where a member's survey stands: done, to be scanned again, or given up after its tries.
enum TSummaryClass : uint8_t { scFinal, scToRetry, scFailed };

// A tracker service: the host its findings name and the list or table whose rule named it.
struct TServiceKey {
  QString Host;
  QString List;
  bool operator==(const TServiceKey&) const = default;
};
size_t qHash(const TServiceKey& Key, size_t Seed = 0);

// One tracker service of a survey: the members that run it, by section, and against a previous
// survey the members that started and stopped running it.
struct TServiceFigures {
  TServiceKey Key;
  QString Name = {};  // its readable name where our own table gives one; empty otherwise
  int Members = 0;
  std::array<int, CheckItems.size()> BySection{};  // members that run it in each section
  int Started = 0;
  int Stopped = 0;
};

// Against a previous survey: the members both hold, and how many of them were scanned to their
// end on both sides, which alone say what started or stopped.
struct TComparedFigures {
  int OldMembers = 0;
  int InBoth = 0;
  int Comparable = 0;
};

// The summary of a survey, as its forms write it.
struct TSurveyFigures {
  int Files = 0;
  int Reports = 0;  // the reports read, superseded ones included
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

// The reports of a survey read one by one into what the summary counts of each member.
class TSurveySummary {
 public:
  // Counts Report as its member's last report so far: an earlier one of the member no longer
  // counts. A report that names no member is passed over; false then.
  bool Add(const QJsonObject& Report);
  void FileRead() { ++FFiles; }
  // What the survey comes to; against Old, also what started and stopped since.
  TSurveyFigures Figures(const TSurveySummary* Old = nullptr) const;

 private:
  // What is kept of a member: a few bytes and one word per service it runs, section by section.
  struct TMember {
    TSummaryOutcome Outcome = soCancelled;
    TSummaryVerdict Verdict = svNothingFound;
    TSummaryClass Class = scFinal;
    bool Complete = false;  // completed with every page read and every post examined
    // Service index times the sections' count plus the section's index, sorted, each once.
    std::vector<uint32_t> Runs;
  };

  uint32_t ServiceIndex(TServiceKey Key);
  // The services Member runs, by index, each once, in order.
  static std::vector<uint32_t> ServicesOf(const TMember& Member);
  // Every member into Figures and each service's row (Rows, by service index).
  void Count(TSurveyFigures& Figures, std::vector<TServiceFigures>& Rows) const;
  // Against Old: what started and stopped into Rows, which gain the services only Old has.
  TComparedFigures CountChanges(const TSurveySummary& Old,
                                std::vector<TServiceFigures>& Rows) const;

  QHash<QString, TMember> FMembers;
  QHash<TServiceKey, uint32_t> FServiceIndex;
  std::vector<TServiceKey> FServices;
  int FFiles = 0;
  int FReports = 0;
};

// A verdict's name in reports and in the summary's JSON ("nothing_found").
QLatin1StringView VerdictName(TSummaryVerdict Verdict);

// The host that a finding's result line names ("[http://host] ..."), lower case; empty when it
// names none.
QString FindingHost(const QString& Line);

// The version of the layout of a summary in JSON Lines (summary-report.schema.json beside this
// file), raised whenever a key is added, changes its meaning or goes.
inline constexpr int SummarySchemaVersion = 1;

// What the summary's text and page say alike: a verdict ("nothing found"), a share of Of
// ("12.6%"), the sections a service was found in ("다이어리 100, 게시판 20"), a service by its
// name where it has one ("HITS (hits.seeyoufarm.com)"), its host otherwise.
QString VerdictPhrase(TSummaryVerdict Verdict);
// What the survey was read from: "1,012 reports in 1 file".
QString ReadFromText(const TSurveyFigures& Figures);
QString ShareText(int Members, int Of);
QString SectionsText(const TServiceFigures& Service);
QString ServiceLabel(const TServiceFigures& Service);

// The summary's forms: for a terminal, as JSON Lines (a line for the survey, then one per
// service), and as a page of HTML that needs nothing else to be read.
QByteArray SummaryText(const TSurveyFigures& Figures);
QByteArray SummaryJsonl(const TSurveyFigures& Figures);
QByteArray SummaryHtml(const TSurveyFigures& Figures);
