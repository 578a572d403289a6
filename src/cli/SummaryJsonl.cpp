// A survey's summary as JSON Lines: a line for the survey, then one per tracker service.
#include <QJsonArray>
#include <cmath>

#include "cli/SurveySummary.h"
#include "scan/ScanReport.h"

namespace {

QJsonValue OrNull(bool Given, const QJsonValue& Value) {
  return Given ? Value : QJsonValue(QJsonValue::Null);
}

QJsonObject SurveyJson(const TSurveyFigures& Figures) {
  QJsonObject Outcomes;
  for (int Outcome = 0; Outcome < SummaryOutcomeCount; ++Outcome)
    Outcomes.insert(OutcomeName(static_cast<TScanEnd::TKind>(Outcome)), Figures.ByOutcome[Outcome]);
  QJsonObject Verdicts;
  for (int Verdict = 0; Verdict < SummaryVerdictCount; ++Verdict)
    Verdicts.insert(VerdictName(static_cast<TSummaryVerdict>(Verdict)), Figures.ByVerdict[Verdict]);
  QJsonValue Compared(QJsonValue::Null);
  if (Figures.Compared)
    Compared = QJsonObject{{QStringLiteral("old_members"), Figures.Compared->OldMembers},
                           {QStringLiteral("in_both"), Figures.Compared->InBoth},
                           {QStringLiteral("comparable"), Figures.Compared->Comparable},
                           {QStringLiteral("made_differently"), Figures.Compared->MadeDifferently}};
  return QJsonObject{
      {QStringLiteral("schema_version"), SummarySchemaVersion},
      {QStringLiteral("line"), QStringLiteral("survey")},
      {QStringLiteral("files"), Figures.Files},
      {QStringLiteral("reports"), Figures.Reports},
      {QStringLiteral("members"), Figures.Members},
      {QStringLiteral("outcomes"), Outcomes},
      {QStringLiteral("verdicts"), Verdicts},
      {QStringLiteral("incomplete"), Figures.Incomplete},
      {QStringLiteral("to_retry"), Figures.ToRetry},
      {QStringLiteral("failed"), Figures.Failed},
      {QStringLiteral("scanned"), Figures.Scanned()},
      {QStringLiteral("services"), static_cast<qint64>(Figures.Services.size())},
      {QStringLiteral("compared"), Compared},
  };
}

QJsonObject ServiceJson(const TServiceFigures& Service, const TSurveyFigures& Figures) {
  QJsonObject Sections;
  for (const TSection& Section : CheckItems)
    Sections.insert(Section.Caption.toString(), Service.BySection[Section.CheckItem]);
  const int Of = Figures.Scanned();
  // Six decimals keep apart the shares of a survey of a million members.
  const double Share = Of > 0 ? std::round(1e6 * Service.Members / Of) / 1e6 : 0.0;
  const bool Compared = Figures.Compared.has_value();
  return QJsonObject{
      {QStringLiteral("schema_version"), SummarySchemaVersion},
      {QStringLiteral("line"), QStringLiteral("service")},
      {QStringLiteral("host"), Service.Key.Host},
      {QStringLiteral("list"), Service.Key.List},
      {QStringLiteral("name"), OrNull(!Service.Name.isEmpty(), Service.Name)},
      {QStringLiteral("members"), Service.Members},
      {QStringLiteral("share"), Share},
      {QStringLiteral("sections"), Sections},
      {QStringLiteral("started"), OrNull(Compared, Service.Started)},
      {QStringLiteral("stopped"), OrNull(Compared, Service.Stopped)},
  };
}

}  // namespace

QByteArray SummaryJsonl(const TSurveyFigures& Figures) {
  QByteArray Lines = JsonLine(SurveyJson(Figures));
  for (const TServiceFigures& Service : Figures.Services)
    Lines += JsonLine(ServiceJson(Service, Figures));
  return Lines;
}
