// The summary of a survey: each member's last report counted by outcome, verdict, state and
// tracker service as it comes, and held against the member's report in a previous survey.
#include "cli/SurveySummary.h"

#include <QJsonArray>
#include <algorithm>
#include <iterator>

#include "cli/ReportComparison.h"
#include "scan/TrackerHosts.h"

namespace {

std::optional<TSummaryOutcome> OutcomeOf(const QJsonObject& Report) {
  const QString Name =
      Report.value(QStringLiteral("end")).toObject().value(QStringLiteral("outcome")).toString();
  for (int Outcome = 0; Outcome < SummaryOutcomeCount; ++Outcome) {
    if (Name == OutcomeName(static_cast<TScanEnd::TKind>(Outcome)))
      return static_cast<TSummaryOutcome>(Outcome);
  }
  return std::nullopt;
}

TSummaryVerdict VerdictOf(const QJsonObject& Report) {
  const QString Name =
      Report.value(QStringLiteral("verdict")).toObject().value(QStringLiteral("value")).toString();
  for (int Verdict = 0; Verdict < SummaryVerdictCount; ++Verdict) {
    if (Name == VerdictName(static_cast<TSummaryVerdict>(Verdict)))
      return static_cast<TSummaryVerdict>(Verdict);
  }
  return svNothingFound;
}

// Completed, every page read and every post examined, as a comparison judges a scan complete:
// only such a scan says what a member does not run.
bool LookedAtEverything(const TMemberState& State) {
  return State.Complete && State.Outcome == OutcomeName(TScanEnd::Completed);
}

// A section's index in the table, or for a section that is none of its rows one past the last.
uint32_t SectionIndex(const QString& Caption) {
  for (const TSection& Section : CheckItems) {
    if (Caption == Section.Caption) return Section.CheckItem;
  }
  return CheckItems.size();
}

// A service a report's finding names, and where.
struct TFound {
  uint32_t Service;
  uint32_t Section;
  auto operator<=>(const TFound&) const = default;
};

// The services the findings of Report name, numbered in Services, each once per section, in
// order. What the classifier judged by itself names none.
std::vector<TFound> ServicesFound(const QJsonObject& Report, TServiceTable& Services) {
  std::vector<TFound> Found;
  for (const QJsonValue Value : Report.value(QStringLiteral("findings")).toArray()) {
    const QJsonObject Finding = Value.toObject();
    TScanFinding Said;
    Said.Rule = Finding.value(QStringLiteral("rule")).toString();
    QString List = FindingList(Said);
    if (List.isEmpty()) continue;
    Found.push_back(
        {Services.IndexOf({FindingHost(Finding.value(QStringLiteral("line")).toString()), List}),
         SectionIndex(Finding.value(QStringLiteral("section")).toString())});
  }
  std::sort(Found.begin(), Found.end());
  Found.erase(std::unique(Found.begin(), Found.end()), Found.end());
  return Found;
}

// The services of Found, each once, in order.
std::vector<uint32_t> ServicesOf(const std::vector<TFound>& Found) {
  std::vector<uint32_t> Services;
  for (const TFound& F : Found) {
    if (Services.empty() || Services.back() != F.Service) Services.push_back(F.Service);
  }
  return Services;
}

}  // namespace

QLatin1StringView VerdictName(TSummaryVerdict Verdict) {
  static constexpr QLatin1StringView Names[SummaryVerdictCount] = {
      QLatin1StringView("nothing_found"), QLatin1StringView("possible"),
      QLatin1StringView("likely"), QLatin1StringView("known"), QLatin1StringView("not_examined")};
  return Names[Verdict];
}

size_t qHash(const TServiceKey& Key, size_t Seed) { return qHashMulti(Seed, Key.Host, Key.List); }

QString FindingHost(const QString& Line) {
  static const QString Opening = QStringLiteral("[http://");
  if (!Line.startsWith(Opening)) return {};
  const qsizetype End = Line.indexOf(u']', Opening.size());
  if (End < 0) return {};
  return Line.mid(Opening.size(), End - Opening.size()).toLower();
}

uint32_t TServiceTable::IndexOf(const TServiceKey& Key) {
  const auto Found = FIndex.constFind(Key);
  if (Found != FIndex.constEnd()) return *Found;
  const auto Index = static_cast<uint32_t>(FKeys.size());
  FIndex.insert(Key, Index);
  FKeys.push_back(Key);
  return Index;
}

TServiceFigures& TSurveySummary::Row(uint32_t Service) {
  while (FRows.size() <= Service) FRows.push_back({.Key = FServices.Key(FRows.size())});
  return FRows[Service];
}

bool TSurveySummary::Add(const QJsonObject& Report, TReportState State, const QByteArray& Key) {
  const std::optional<TSummaryOutcome> Outcome = OutcomeOf(Report);
  if (!Outcome) return false;
  ++FFigures.Members;
  ++FFigures.ByOutcome[*Outcome];
  const TMemberState Now = MemberStateOf(Report);
  if (*Outcome == soCompleted) ++FFigures.ByVerdict[VerdictOf(Report)];
  if (*Outcome != soCancelled && !Now.Complete) ++FFigures.Incomplete;
  if (State == TReportState::ToRetry) ++FFigures.ToRetry;
  if (State == TReportState::Failed) ++FFigures.Failed;
  const std::vector<TFound> Found = ServicesFound(Report, FServices);
  const std::vector<uint32_t> Services = ServicesOf(Found);
  for (const uint32_t Service : Services) ++Row(Service).Members;
  for (const TFound& F : Found) {
    if (F.Section < CheckItems.size()) ++Row(F.Service).BySection[F.Section];
  }
  if (FOld) CountChanges(Key, Now, Services);
  return true;
}

void TSurveySummary::CountChanges(const QByteArray& Key, const TMemberState& State,
                                  const std::vector<uint32_t>& Now) {
  const std::optional<QJsonObject> Then = FOld(Key);
  if (!Then) return;
  ++FCompared.InBoth;
  // What a scan did not read cannot have started or stopped.
  const TMemberState ThenState = MemberStateOf(*Then);
  if (!LookedAtEverything(State) || !LookedAtEverything(ThenState)) return;
  ++FCompared.Comparable;
  if (!SetupDifferences(ThenState.Setup, State.Setup).empty()) ++FCompared.MadeDifferently;
  const std::vector<uint32_t> Before = ServicesOf(ServicesFound(*Then, FServices));
  std::vector<uint32_t> Changed;
  std::set_difference(Now.begin(), Now.end(), Before.begin(), Before.end(),
                      std::back_inserter(Changed));
  for (const uint32_t Service : Changed) ++Row(Service).Started;
  Changed.clear();
  std::set_difference(Before.begin(), Before.end(), Now.begin(), Now.end(),
                      std::back_inserter(Changed));
  for (const uint32_t Service : Changed) ++Row(Service).Stopped;
}

TSurveyFigures TSurveySummary::Figures() const {
  TSurveyFigures Figures = FFigures;
  if (FOld) {
    Figures.Compared = FCompared;
    Figures.Compared->OldMembers = FOldMembers;
  }
  for (const TServiceFigures& Row : FRows) {
    if (Row.Members == 0 && Row.Started == 0 && Row.Stopped == 0) continue;
    Figures.Services.push_back(Row);
    Figures.Services.back().Name = OwnServiceName(Row.Key.Host);
  }
  std::sort(Figures.Services.begin(), Figures.Services.end(),
            [](const TServiceFigures& A, const TServiceFigures& B) {
              if (A.Members != B.Members) return A.Members > B.Members;
              if (A.Key.Host != B.Key.Host) return A.Key.Host < B.Key.Host;
              return A.Key.List < B.Key.List;
            });
  return Figures;
}
