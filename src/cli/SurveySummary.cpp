// The summary of a survey: each member's last report kept as a few bytes and its services,
// then counted by outcome, verdict and tracker service, and against a previous survey.
#include "cli/SurveySummary.h"

#include <QJsonArray>
#include <algorithm>
#include <iterator>

#include "scan/LoggerSignatures.h"
#include "scan/ScanReport.h"
#include "scan/ScanTexts.h"

namespace {

// A member's word for a service in a section: the section's index, or for a finding whose
// section is none of the table's, one past the last.
constexpr uint32_t SectionStride = CheckItems.size() + 1;

std::optional<TSummaryOutcome> OutcomeNamed(const QString& Name) {
  for (int Outcome = 0; Outcome < SummaryOutcomeCount; ++Outcome) {
    if (Name == OutcomeName(static_cast<TScanEnd::TKind>(Outcome)))
      return static_cast<TSummaryOutcome>(Outcome);
  }
  return std::nullopt;
}

TSummaryVerdict VerdictNamed(const QString& Name) {
  for (int Verdict = 0; Verdict < SummaryVerdictCount; ++Verdict) {
    if (Name == VerdictName(static_cast<TSummaryVerdict>(Verdict)))
      return static_cast<TSummaryVerdict>(Verdict);
  }
  return svNothingFound;
}

uint32_t SectionIndex(const QString& Caption) {
  for (const TSection& Section : CheckItems) {
    if (Caption == Section.Caption) return Section.CheckItem;
  }
  return CheckItems.size();
}

// How a member is told apart from another in a survey: the same text as a TID and as a domain
// are two members.
QString MemberKey(const QJsonObject& Report) {
  const QString Target = Report.value(QStringLiteral("target")).toString();
  return (Report.value(QStringLiteral("domain")).toBool() ? QStringLiteral("domain:")
                                                          : QStringLiteral("tid:")) +
         Target;
}

// Where the member stands: a scan that met no server, a server error or a page left without an
// answer, or that was stopped, is to be tried again.
TSummaryClass ClassOf(const QJsonObject& Report, TSummaryOutcome Outcome) {
  if (Outcome == soStopped) return scToRetry;
  const QString Line =
      Report.value(QStringLiteral("end")).toObject().value(QStringLiteral("line")).toString();
  if (Outcome == soCancelled)
    return Line == ScanTexts::Unreachable || Line.startsWith(ScanTexts::ServerError(0).chopped(3))
               ? scToRetry
               : scFinal;
  for (const QJsonValue Page : Report.value(QStringLiteral("unreadable_pages")).toArray()) {
    if (Page.toObject().value(QStringLiteral("status")).isNull()) return scToRetry;
  }
  return scFinal;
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

uint32_t TSurveySummary::ServiceIndex(TServiceKey Key) {
  const auto Found = FServiceIndex.constFind(Key);
  if (Found != FServiceIndex.constEnd()) return *Found;
  const auto Index = static_cast<uint32_t>(FServices.size());
  FServiceIndex.insert(Key, Index);
  FServices.push_back(std::move(Key));
  return Index;
}

bool TSurveySummary::Add(const QJsonObject& Report) {
  if (!Report.value(QStringLiteral("target")).isString() ||
      !Report.value(QStringLiteral("domain")).isBool())
    return false;
  const QJsonObject End = Report.value(QStringLiteral("end")).toObject();
  const std::optional<TSummaryOutcome> Outcome =
      OutcomeNamed(End.value(QStringLiteral("outcome")).toString());
  if (!Outcome) return false;
  ++FReports;
  TMember Member;
  Member.Outcome = *Outcome;
  Member.Class = ClassOf(Report, *Outcome);
  const QJsonObject Verdict = Report.value(QStringLiteral("verdict")).toObject();
  Member.Verdict = VerdictNamed(Verdict.value(QStringLiteral("value")).toString());
  const QJsonObject Counts = Report.value(QStringLiteral("counts")).toObject();
  Member.Complete = *Outcome == soCompleted &&
                    Counts.value(QStringLiteral("unreadable_pages")).toInt() == 0 &&
                    Counts.value(QStringLiteral("unexamined_items")).toInt() == 0;
  for (const QJsonValue Value : Report.value(QStringLiteral("findings")).toArray()) {
    const QJsonObject Finding = Value.toObject();
    TScanFinding Said;
    Said.Rule = Finding.value(QStringLiteral("rule")).toString();
    QString List = FindingList(Said);
    // What the classifier judged by itself names no service.
    if (List.isEmpty()) continue;
    const uint32_t Service = ServiceIndex(
        {FindingHost(Finding.value(QStringLiteral("line")).toString()), std::move(List)});
    Member.Runs.push_back(Service * SectionStride +
                          SectionIndex(Finding.value(QStringLiteral("section")).toString()));
  }
  std::sort(Member.Runs.begin(), Member.Runs.end());
  Member.Runs.erase(std::unique(Member.Runs.begin(), Member.Runs.end()), Member.Runs.end());
  Member.Runs.shrink_to_fit();
  FMembers.insert(MemberKey(Report), std::move(Member));
  return true;
}

std::vector<uint32_t> TSurveySummary::ServicesOf(const TMember& Member) {
  std::vector<uint32_t> Services;
  for (const uint32_t Run : Member.Runs) {
    if (Services.empty() || Services.back() != Run / SectionStride)
      Services.push_back(Run / SectionStride);
  }
  return Services;
}

void TSurveySummary::Count(TSurveyFigures& Figures, std::vector<TServiceFigures>& Rows) const {
  for (const TMember& Member : FMembers) {
    ++Figures.ByOutcome[Member.Outcome];
    if (Member.Outcome == soCompleted) ++Figures.ByVerdict[Member.Verdict];
    if (Member.Outcome == soStopped || (Member.Outcome == soCompleted && !Member.Complete))
      ++Figures.Incomplete;
    if (Member.Class == scToRetry) ++Figures.ToRetry;
    if (Member.Class == scFailed) ++Figures.Failed;
    for (const uint32_t Service : ServicesOf(Member)) ++Rows[Service].Members;
    for (const uint32_t Run : Member.Runs) {
      if (Run % SectionStride < CheckItems.size())
        ++Rows[Run / SectionStride].BySection[Run % SectionStride];
    }
  }
}

TComparedFigures TSurveySummary::CountChanges(const TSurveySummary& Old,
                                              std::vector<TServiceFigures>& Rows) const {
  // Old's services in the rows: those this survey has not met get rows of their own.
  std::vector<uint32_t> RowOfOld(Old.FServices.size());
  for (size_t I = 0; I < Old.FServices.size(); ++I) {
    const auto Found = FServiceIndex.constFind(Old.FServices[I]);
    if (Found != FServiceIndex.constEnd()) {
      RowOfOld[I] = *Found;
      continue;
    }
    RowOfOld[I] = static_cast<uint32_t>(Rows.size());
    Rows.push_back({.Key = Old.FServices[I]});
  }
  TComparedFigures Compared{.OldMembers = static_cast<int>(Old.FMembers.size())};
  std::vector<uint32_t> Changed;
  for (auto Now = FMembers.constBegin(); Now != FMembers.constEnd(); ++Now) {
    const auto Then = Old.FMembers.constFind(Now.key());
    if (Then == Old.FMembers.constEnd()) continue;
    ++Compared.InBoth;
    // What a scan did not read cannot have started or stopped.
    if (!Now->Complete || !Then->Complete) continue;
    ++Compared.Comparable;
    std::vector<uint32_t> Before = ServicesOf(*Then);
    for (uint32_t& Service : Before) Service = RowOfOld[Service];
    std::sort(Before.begin(), Before.end());
    const std::vector<uint32_t> After = ServicesOf(*Now);
    Changed.clear();
    std::set_difference(After.begin(), After.end(), Before.begin(), Before.end(),
                        std::back_inserter(Changed));
    for (const uint32_t Row : Changed) ++Rows[Row].Started;
    Changed.clear();
    std::set_difference(Before.begin(), Before.end(), After.begin(), After.end(),
                        std::back_inserter(Changed));
    for (const uint32_t Row : Changed) ++Rows[Row].Stopped;
  }
  return Compared;
}

TSurveyFigures TSurveySummary::Figures(const TSurveySummary* Old) const {
  TSurveyFigures Figures;
  Figures.Files = FFiles;
  Figures.Reports = FReports;
  Figures.Members = static_cast<int>(FMembers.size());
  std::vector<TServiceFigures> Rows(FServices.size());
  for (size_t I = 0; I < FServices.size(); ++I) Rows[I].Key = FServices[I];
  Count(Figures, Rows);
  if (Old != nullptr) Figures.Compared = CountChanges(*Old, Rows);
  // A service that only superseded reports named is no service of the survey.
  std::erase_if(Rows, [](const TServiceFigures& Row) {
    return Row.Members == 0 && Row.Started == 0 && Row.Stopped == 0;
  });
  for (TServiceFigures& Row : Rows) {
    if (const TLoggerSignature* Logger = FindLoggerSignature(Row.Key.Host))
      Row.Name = QString(Logger->Service);
  }
  std::sort(Rows.begin(), Rows.end(), [](const TServiceFigures& A, const TServiceFigures& B) {
    if (A.Members != B.Members) return A.Members > B.Members;
    if (A.Key.Host != B.Key.Host) return A.Key.Host < B.Key.Host;
    return A.Key.List < B.Key.List;
  });
  Figures.Services = std::move(Rows);
  return Figures;
}
