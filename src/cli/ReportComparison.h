#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "cli/ReportReader.h"

// --compare: what changed between two surveys, each member by its last report in each.

// A finding as two surveys tell it apart: its section, the rule that matched, and the path and
// query of the page it was read from. The hosts scanned are a setting of the survey, not a part
// of the finding: the same pages served from another address are the same finding.
using TFindingKey = std::tuple<QString, QString, QString>;
// The path and query (and fragment) of Url: all of it after its scheme and authority.
QString PathAndQuery(const QString& Url);

// How a scan was made: what tells two surveys' findings apart though the pages are the same.
struct TScanSetup {
  QString Kind;
  QStringList Items;
  QString Version;                   // the program's
  std::map<QString, QString> Lists;  // each tracker list's file and SHA-256
  bool operator==(const TScanSetup&) const = default;
};
TScanSetup ScanSetupOf(const QJsonObject& Report);

// One way two scans were made differently: "kind", "items", "version", or "list FILE" (its
// SHA-256), with its value then and now.
struct TSetupDifference {
  QString What;
  QString Then;
  QString Now;
};
std::vector<TSetupDifference> SetupDifferences(const TScanSetup& Then, const TScanSetup& Now);

// A page a scan could not read, as a comparison names it.
struct TUnreadPage {
  QString Section;
  QString Url;
  int Status = -1;  // the server's error; -1 when no whole answer came
  QString Line;     // its status pane's line
};

// What the last report of a member says.
struct TMemberState {
  QString Target;
  bool Domain = false;
  QString Outcome;  // "completed", "stopped", "cancelled"
  QString EndLine;
  int Level = 0;
  QString Verdict;  // empty unless completed
  // Whether the scan says all there is to say of the member: complete, with every page read and
  // every post examined, or a final answer of the target's (invalid, blocked).
  bool Complete = false;
  std::vector<TUnreadPage> Unread;
  int Unexamined = 0;
  // Each finding by its key, with the URL the report gives it.
  std::map<TFindingKey, QString> Findings;
  TScanSetup Setup;
};
TMemberState MemberStateOf(const QJsonObject& Report);

// What changed for one member between two surveys.
struct TMemberChange {
  enum TKind {
    Unchanged,
    Changed,
    OnlyOld,
    OnlyNew,
    // Scanned incompletely in either survey: what a scan did not read may have changed or not.
    NotComparable,
    Kinds
  } Kind = Unchanged;
  std::optional<TMemberState> Old;
  std::optional<TMemberState> New;
  // Findings by key and URL (New's for those added, Old's for those removed).
  std::vector<std::pair<TFindingKey, QString>> Added;
  std::vector<std::pair<TFindingKey, QString>> Removed;
  std::vector<TSetupDifference> Differences;  // how its two scans were made differently
};
TMemberChange CompareMember(std::optional<TMemberState> Old, std::optional<TMemberState> New);

// How the scans of each survey were made, over its members' last reports: each field's values
// with the members of each, in the order of the values.
struct TSurveySetups {
  struct TField {
    QString What;                         // as TSetupDifference names it
    std::map<QString, qint64> Then, Now;  // value: members
  };
  // The fields whose values differ between the surveys, or within one.
  std::vector<TField> Differing;
};

struct TComparisonCounts {
  std::array<qint64, TMemberChange::Kinds> ByKind{};
};
// --compare's exit status: 1 something changed (or a member is in one survey only), 2 nothing
// changed but some members were not comparable, 0 nothing changed.
int ComparisonStatus(const TComparisonCounts& Counts);

// Compares the members of Old's and New's sources, each by its last report, in memory that
// grows with the members only: once both have been read through, Head gets how the surveys'
// scans were made differently (and may end the comparison there: false), then Each every
// member's change, in the order of their keys.
TComparisonCounts CompareSurveys(TReportReader& Old, TReportReader& New,
                                 const std::function<bool(const TSurveySetups&)>& Head,
                                 const std::function<void(const TMemberChange&)>& Each);

// How a format writes a comparison, a part at a time.
struct TComparisonForm {
  QByteArray (*Head)(const TSurveySetups& Setups);
  QByteArray (*Member)(const TMemberChange& Change);
  QByteArray (*End)(const TComparisonCounts& Counts);
};

// The version of the layout of a jsonl comparison (compare-report.schema.json beside this
// file), raised whenever a key is added, changes its meaning or goes. 2 added
// "not_comparable", "unread" and "differences", and keys findings by path and query.
inline constexpr int ComparisonSchemaVersion = 2;

// As text: how the surveys' scans differ, then the members that are not unchanged, each with
// its verdict then and now and its findings added (+) and removed (-), then a line counting
// them.
extern const TComparisonForm ComparisonText;
// As JSON Lines: one object per member, unchanged members included.
extern const TComparisonForm ComparisonJsonl;
QJsonObject ComparisonJson(const TMemberChange& Change);
