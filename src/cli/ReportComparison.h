#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

// What a survey found of one member, as the last of its reports in a file says it.
struct TMemberState {
  QString Target;
  bool Domain = false;
  QString Outcome;  // "completed", "stopped", "cancelled"
  QString EndLine;
  int Level = 0;
  QString Verdict;  // empty unless completed
  // Each finding by section, rule and URL: what stays the same when the same page is found
  // again another day.
  std::set<std::tuple<QString, QString, QString>> Findings;
};

// The members of a file of jsonl reports, each by its last report (a later one supersedes an
// earlier), keyed by kind and target. Lines that are no report are passed over.
std::map<QString, TMemberState> MembersOf(QIODevice& Reports);

// What changed for one member between two sets of reports.
struct TMemberChange {
  enum TKind { Unchanged, Changed, OnlyOld, OnlyNew } Kind = Unchanged;
  std::optional<TMemberState> Old;
  std::optional<TMemberState> New;
  std::vector<std::tuple<QString, QString, QString>> Added;
  std::vector<std::tuple<QString, QString, QString>> Removed;
};

// Every member of either set, in the order of their keys.
std::vector<TMemberChange> CompareMembers(const std::map<QString, TMemberState>& Old,
                                          const std::map<QString, TMemberState>& New);

// The version of the layout of a jsonl comparison (compare-report.schema.json beside this
// file), raised whenever a key is added, changes its meaning or goes.
inline constexpr int ComparisonSchemaVersion = 1;

// A comparison as text: the members that changed or are in one set only, each with its
// verdict then and now and its findings added (+) and removed (-), then a line counting them.
QByteArray ComparisonText(const std::vector<TMemberChange>& Changes);
// As JSON Lines: one object per member, unchanged members included.
QByteArray ComparisonJsonl(const std::vector<TMemberChange>& Changes);
QJsonObject ComparisonJson(const TMemberChange& Change);
