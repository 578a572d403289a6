// What changed between two surveys: each member's last report in one file against the other's.

#include "cli/ReportComparison.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <array>
#include <iterator>

#include "cli/ReportOutput.h"
#include "cli/ReportReader.h"
#include "scan/ScanReport.h"

namespace {

using TFindingKey = std::tuple<QString, QString, QString>;

QString KindName(TMemberChange::TKind Kind) {
  switch (Kind) {
    case TMemberChange::Changed:
      return QStringLiteral("changed");
    case TMemberChange::OnlyOld:
      return QStringLiteral("only_old");
    case TMemberChange::OnlyNew:
      return QStringLiteral("only_new");
    case TMemberChange::Unchanged:
      break;
  }
  return QStringLiteral("unchanged");
}

bool SameVerdict(const TMemberState& A, const TMemberState& B) {
  if (A.Outcome != B.Outcome || A.Level != B.Level || A.Verdict != B.Verdict) return false;
  // A completed scan's end line gives its time, which no two scans share.
  return A.Outcome == QStringLiteral("completed") || A.EndLine == B.EndLine;
}

QString VerdictText(const TMemberState& State) {
  const QString Said = State.Verdict.isEmpty() ? State.EndLine : State.Verdict;
  return QStringLiteral("%1 %2").arg(State.Level).arg(Said);
}

QJsonValue VerdictJson(const std::optional<TMemberState>& State) {
  if (!State) return QJsonValue(QJsonValue::Null);
  return QJsonObject{
      {QStringLiteral("outcome"), State->Outcome},
      {QStringLiteral("line"), State->EndLine},
      {QStringLiteral("level"), State->Level},
      {QStringLiteral("text"),
       State->Verdict.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(State->Verdict)},
  };
}

QJsonArray FindingsJson(const std::vector<TFindingKey>& Findings) {
  QJsonArray Array;
  for (const auto& [Section, Rule, Url] : Findings) {
    Array.append(QJsonObject{{QStringLiteral("section"), Section},
                             {QStringLiteral("rule"), Rule},
                             {QStringLiteral("url"), Url}});
  }
  return Array;
}

}  // namespace

std::map<QString, TMemberState> MembersOf(QIODevice& Reports) {
  std::map<QString, TMemberState> Members;
  TReportReader Reader;
  Reader.AddDevice(Reports, QStringLiteral("reports"));
  Reader.Read([&Members](const TReadReport& Read) {
    const QJsonObject& Report = Read.Report;
    const TTarget& Target = Read.Target;
    TMemberState State;
    State.Target = Target.Text;
    State.Domain = Target.ByDomain;
    const QJsonObject End = Report.value(QStringLiteral("end")).toObject();
    State.Outcome = End.value(QStringLiteral("outcome")).toString();
    State.EndLine = End.value(QStringLiteral("line")).toString();
    const QJsonObject Verdict = Report.value(QStringLiteral("verdict")).toObject();
    State.Level = Verdict.value(QStringLiteral("level")).toInt();
    State.Verdict = Verdict.value(QStringLiteral("text")).toString();
    for (const QJsonValue Finding : Report.value(QStringLiteral("findings")).toArray()) {
      const QJsonObject F = Finding.toObject();
      State.Findings.emplace(F.value(QStringLiteral("section")).toString(),
                             F.value(QStringLiteral("rule")).toString(),
                             F.value(QStringLiteral("url")).toString());
    }
    const QString Key =
        (State.Domain ? QStringLiteral("domain:") : QStringLiteral("tid:")) + State.Target;
    Members.insert_or_assign(Key, std::move(State));
  });
  return Members;
}

std::vector<TMemberChange> CompareMembers(const std::map<QString, TMemberState>& Old,
                                          const std::map<QString, TMemberState>& New) {
  std::vector<TMemberChange> Changes;
  auto O = Old.begin();
  auto N = New.begin();
  while (O != Old.end() || N != New.end()) {
    TMemberChange Change;
    if (N == New.end() || (O != Old.end() && O->first < N->first)) {
      Change.Kind = TMemberChange::OnlyOld;
      Change.Old = (O++)->second;
    } else if (O == Old.end() || N->first < O->first) {
      Change.Kind = TMemberChange::OnlyNew;
      Change.New = (N++)->second;
    } else {
      Change.Old = (O++)->second;
      Change.New = (N++)->second;
      std::set_difference(Change.New->Findings.begin(), Change.New->Findings.end(),
                          Change.Old->Findings.begin(), Change.Old->Findings.end(),
                          std::back_inserter(Change.Added));
      std::set_difference(Change.Old->Findings.begin(), Change.Old->Findings.end(),
                          Change.New->Findings.begin(), Change.New->Findings.end(),
                          std::back_inserter(Change.Removed));
      const bool Same =
          SameVerdict(*Change.Old, *Change.New) && Change.Added.empty() && Change.Removed.empty();
      Change.Kind = Same ? TMemberChange::Unchanged : TMemberChange::Changed;
    }
    Changes.push_back(std::move(Change));
  }
  return Changes;
}

QByteArray ComparisonText(const std::vector<TMemberChange>& Changes) {
  QString Text;
  std::array<int, 4> Counts{};
  for (const TMemberChange& Change : Changes) {
    ++Counts[Change.Kind];
    if (Change.Kind == TMemberChange::Unchanged) continue;
    const TMemberState& Member = Change.Old ? *Change.Old : *Change.New;
    Text += (Member.Domain ? QStringLiteral("도메인 ") : QStringLiteral("TID ")) +
            Printable(Member.Target) + QStringLiteral(": ");
    if (Change.Kind == TMemberChange::OnlyOld) {
      Text += QStringLiteral("only in the old reports (then %1)\n").arg(VerdictText(*Change.Old));
      continue;
    }
    if (Change.Kind == TMemberChange::OnlyNew) {
      Text += QStringLiteral("only in the new reports (now %1)\n").arg(VerdictText(*Change.New));
      continue;
    }
    Text +=
        QStringLiteral("then %1, now %2\n").arg(VerdictText(*Change.Old), VerdictText(*Change.New));
    for (const auto& [Sign, Findings] :
         {std::pair(u'+', &Change.Added), std::pair(u'-', &Change.Removed)}) {
      for (const auto& [Section, Rule, Url] : *Findings) {
        Text += QStringLiteral("  %1 %2  %3  %4\n")
                    .arg(QChar(Sign), Section, Printable(Rule), Printable(Url));
      }
    }
  }
  Text +=
      QStringLiteral("%1 changed, %2 only in the old reports, %3 only in the new, %4 unchanged\n")
          .arg(Counts[TMemberChange::Changed])
          .arg(Counts[TMemberChange::OnlyOld])
          .arg(Counts[TMemberChange::OnlyNew])
          .arg(Counts[TMemberChange::Unchanged]);
  return Text.toUtf8();
}

QJsonObject ComparisonJson(const TMemberChange& Change) {
  const TMemberState& Member = Change.Old ? *Change.Old : *Change.New;
  return QJsonObject{
      {QStringLiteral("schema_version"), ComparisonSchemaVersion},
      {QStringLiteral("target"), Member.Target},
      {QStringLiteral("domain"), Member.Domain},
      {QStringLiteral("change"), KindName(Change.Kind)},
      {QStringLiteral("then"), VerdictJson(Change.Old)},
      {QStringLiteral("now"), VerdictJson(Change.New)},
      {QStringLiteral("findings_added"), FindingsJson(Change.Added)},
      {QStringLiteral("findings_removed"), FindingsJson(Change.Removed)},
  };
}

QByteArray ComparisonJsonl(const std::vector<TMemberChange>& Changes) {
  QByteArray Lines;
  for (const TMemberChange& Change : Changes) Lines += JsonLine(ComparisonJson(Change));
  return Lines;
}
