// What changed between two surveys: each member's last report in one set of files against the
// other's, in memory that grows with the members, and the text and JSON Lines forms of it.

#include "cli/ReportComparison.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <iterator>

#include "cli/ReportOutput.h"
#include "scan/ScanReport.h"
#include "scan/ScanTexts.h"

namespace {

// Distinct ways of scanning told apart in one survey; a file that has more is hostile or a
// mix of many runs, and its further ways are told as one.
constexpr quint16 MostSetups = 1000;

QString KindName(TMemberChange::TKind Kind) {
  switch (Kind) {
    case TMemberChange::Changed:
      return QStringLiteral("changed");
    case TMemberChange::OnlyOld:
      return QStringLiteral("only_old");
    case TMemberChange::OnlyNew:
      return QStringLiteral("only_new");
    case TMemberChange::NotComparable:
      return QStringLiteral("not_comparable");
    case TMemberChange::Unchanged:
    case TMemberChange::Kinds:
      break;
  }
  return QStringLiteral("unchanged");
}

bool SameVerdict(const TMemberState& A, const TMemberState& B) {
  if (A.Outcome != B.Outcome || A.Level != B.Level || A.Verdict != B.Verdict) return false;
  // A completed scan's end line gives its time, which no two scans share.
  return A.Outcome == QStringLiteral("completed") || A.EndLine == B.EndLine;
}

// Every field of a setup as TSetupDifference names it, with its value.
std::vector<std::pair<QString, QString>> SetupFields(const TScanSetup& Setup) {
  std::vector<std::pair<QString, QString>> Fields = {
      {QStringLiteral("kind"), Setup.Kind},
      {QStringLiteral("items"), Setup.Items.join(u',')},
      {QStringLiteral("version"), Setup.Version},
  };
  for (const auto& [File, Sha256] : Setup.Lists)
    Fields.emplace_back(QStringLiteral("list ") + File, Sha256);
  return Fields;
}

// One survey's reports, indexed by member, each member's last report tagged with its setup.
struct TSurvey {
  explicit TSurvey(TReportReader& Reader) : Reader(Reader) {
    Reader.Read([this](const TReadReport& Report) {
      Index.Add(Report, TagOf(ScanSetupOf(Report.Report)));
    });
    Order = Index.KeyOrder();
  }

  quint16 TagOf(const TScanSetup& Setup) {
    QString Signature;
    for (const auto& [What, Value] : SetupFields(Setup))
      Signature += What + QChar(0) + Value + QChar(1);
    const auto Known = Tags.constFind(Signature);
    if (Known != Tags.constEnd()) return *Known;
    if (Setups.size() == MostSetups) return MostSetups;
    Setups.push_back(Setup);
    Tags.insert(Signature, static_cast<quint16>(Setups.size() - 1));
    return static_cast<quint16>(Setups.size() - 1);
  }

  // Each field's values over the members, with how many members have each.
  std::map<QString, std::map<QString, qint64>> FieldValues() const {
    std::vector<qint64> Members(Setups.size() + 1, 0);
    for (const quint32 Place : Order)
      ++Members[std::min<size_t>(Index.At(Place).Tag, Setups.size())];
    std::map<QString, std::map<QString, qint64>> Values;
    for (size_t Tag = 0; Tag < Setups.size(); ++Tag) {
      if (Members[Tag] == 0) continue;
      for (const auto& [What, Value] : SetupFields(Setups[Tag]))
        Values[What][Value] += Members[Tag];
    }
    return Values;
  }

  std::optional<TMemberState> StateAt(quint32 Place) {
    const TMemberIndex::TMember& Member = Index.At(Place);
    const std::optional<TReadReport> Last =
        Reader.ReportAt(Member.Source, Member.Offset, Member.Length);
    if (!Last) return std::nullopt;
    return MemberStateOf(Last->Report);
  }

  TReportReader& Reader;
  TMemberIndex Index;
  std::vector<quint32> Order;
  std::vector<TScanSetup> Setups;
  QHash<QString, quint16> Tags;
};

TSurveySetups SetupsOf(const TSurvey& Old, const TSurvey& New) {
  const std::map<QString, std::map<QString, qint64>> Then = Old.FieldValues();
  const std::map<QString, std::map<QString, qint64>> Now = New.FieldValues();
  std::set<QString> Fields;
  for (const auto& [What, Values] : Then) Fields.insert(What);
  for (const auto& [What, Values] : Now) Fields.insert(What);
  TSurveySetups Setups;
  for (const QString& What : Fields) {
    TSurveySetups::TField Field{What, {}, {}};
    if (const auto Found = Then.find(What); Found != Then.end()) Field.Then = Found->second;
    if (const auto Found = Now.find(What); Found != Now.end()) Field.Now = Found->second;
    std::set<QString> Values;
    for (const auto& [Value, Members] : Field.Then) Values.insert(Value);
    for (const auto& [Value, Members] : Field.Now) Values.insert(Value);
    // A field one survey lacks (a list added) differs too.
    if (Values.size() > 1 || Field.Then.empty() != Field.Now.empty())
      Setups.Differing.push_back(std::move(Field));
  }
  return Setups;
}

}  // namespace

QString PathAndQuery(const QString& Url) {
  const qsizetype Scheme = Url.indexOf(QStringLiteral("://"));
  if (Scheme < 0) return Url;
  qsizetype End = Scheme + 3;
  while (End < Url.size() && Url[End] != u'/' && Url[End] != u'?' && Url[End] != u'#') ++End;
  return Url.mid(End);
}

TScanSetup ScanSetupOf(const QJsonObject& Report) {
  TScanSetup Setup;
  Setup.Kind = Report.value(QStringLiteral("kind")).toString();
  for (const QJsonValue Item : Report.value(QStringLiteral("items")).toArray())
    Setup.Items << Item.toString();
  const QJsonObject Provenance = Report.value(QStringLiteral("provenance")).toObject();
  Setup.Version = Provenance.value(QStringLiteral("version")).toString();
  for (const QJsonValue List : Provenance.value(QStringLiteral("tracker_lists")).toArray()) {
    const QJsonObject Named = List.toObject();
    Setup.Lists[Named.value(QStringLiteral("file")).toString()] =
        Named.value(QStringLiteral("sha256")).toString();
  }
  return Setup;
}

std::vector<TSetupDifference> SetupDifferences(const TScanSetup& Then, const TScanSetup& Now) {
  std::map<QString, std::pair<QString, QString>> Fields;
  for (const auto& [What, Value] : SetupFields(Then)) Fields[What].first = Value;
  for (const auto& [What, Value] : SetupFields(Now)) Fields[What].second = Value;
  std::vector<TSetupDifference> Differences;
  for (const auto& [What, Values] : Fields) {
    if (Values.first != Values.second) Differences.push_back({What, Values.first, Values.second});
  }
  return Differences;
}

TMemberState MemberStateOf(const QJsonObject& Report) {
  TMemberState State;
  State.Target = Report.value(QStringLiteral("target")).toString();
  State.Domain = Report.value(QStringLiteral("domain")).toBool();
  const QJsonObject End = Report.value(QStringLiteral("end")).toObject();
  State.Outcome = End.value(QStringLiteral("outcome")).toString();
  State.EndLine = End.value(QStringLiteral("line")).toString();
  const QJsonObject Verdict = Report.value(QStringLiteral("verdict")).toObject();
  State.Level = Verdict.value(QStringLiteral("level")).toInt();
  State.Verdict = Verdict.value(QStringLiteral("text")).toString();
  for (const QJsonValue Page : Report.value(QStringLiteral("unreadable_pages")).toArray()) {
    const QJsonObject P = Page.toObject();
    State.Unread.push_back(
        {P.value(QStringLiteral("section")).toString(), P.value(QStringLiteral("url")).toString(),
         P.value(QStringLiteral("status")).toInt(-1), P.value(QStringLiteral("line")).toString()});
  }
  State.Unexamined = Report.value(QStringLiteral("counts"))
                         .toObject()
                         .value(QStringLiteral("unexamined_items"))
                         .toInt();
  const bool Final =
      Report.value(QStringLiteral("state")).toString() == StateName(TReportState::Final);
  State.Complete = Final && State.Unread.empty() && State.Unexamined == 0 &&
                   State.Outcome != QStringLiteral("stopped");
  for (const QJsonValue Finding : Report.value(QStringLiteral("findings")).toArray()) {
    const QJsonObject F = Finding.toObject();
    const QString Url = F.value(QStringLiteral("url")).toString();
    State.Findings.emplace(
        TFindingKey{F.value(QStringLiteral("section")).toString(),
                    F.value(QStringLiteral("rule")).toString(), PathAndQuery(Url)},
        Url);
  }
  State.Setup = ScanSetupOf(Report);
  return State;
}

TMemberChange CompareMember(std::optional<TMemberState> Old, std::optional<TMemberState> New) {
  TMemberChange Change;
  Change.Old = std::move(Old);
  Change.New = std::move(New);
  if (!Change.New) {
    Change.Kind = TMemberChange::OnlyOld;
    return Change;
  }
  if (!Change.Old) {
    Change.Kind = TMemberChange::OnlyNew;
    return Change;
  }
  const TMemberState& Then = *Change.Old;
  const TMemberState& Now = *Change.New;
  Change.Differences = SetupDifferences(Then.Setup, Now.Setup);
  if (!Then.Complete || !Now.Complete) {
    Change.Kind = TMemberChange::NotComparable;
    return Change;
  }
  const auto ByKey = [](const auto& A, const auto& B) { return A.first < B.first; };
  std::set_difference(Now.Findings.begin(), Now.Findings.end(), Then.Findings.begin(),
                      Then.Findings.end(), std::back_inserter(Change.Added), ByKey);
  std::set_difference(Then.Findings.begin(), Then.Findings.end(), Now.Findings.begin(),
                      Now.Findings.end(), std::back_inserter(Change.Removed), ByKey);
  const bool Same = SameVerdict(Then, Now) && Change.Added.empty() && Change.Removed.empty();
  Change.Kind = Same ? TMemberChange::Unchanged : TMemberChange::Changed;
  return Change;
}

int ComparisonStatus(const TComparisonCounts& Counts) {
  const auto& By = Counts.ByKind;
  if (By[TMemberChange::Changed] + By[TMemberChange::OnlyOld] + By[TMemberChange::OnlyNew] > 0)
    return 1;
  return By[TMemberChange::NotComparable] > 0 ? 2 : 0;
}

TComparisonCounts CompareSurveys(TReportReader& OldReader, TReportReader& NewReader,
                                 const std::function<bool(const TSurveySetups&)>& Head,
                                 const std::function<void(const TMemberChange&)>& Each) {
  TSurvey Old(OldReader);
  TSurvey New(NewReader);
  TComparisonCounts Counts;
  if (!Head(SetupsOf(Old, New))) return Counts;
  auto O = Old.Order.begin();
  auto N = New.Order.begin();
  while (O != Old.Order.end() || N != New.Order.end()) {
    std::optional<TMemberState> Then;
    std::optional<TMemberState> Now;
    const bool OldFirst =
        N == New.Order.end() || (O != Old.Order.end() && Old.Index.Key(*O) < New.Index.Key(*N));
    const bool NewFirst =
        O == Old.Order.end() || (N != New.Order.end() && New.Index.Key(*N) < Old.Index.Key(*O));
    if (!NewFirst) Then = Old.StateAt(*O++);
    if (!OldFirst) Now = New.StateAt(*N++);
    // A report that is no longer where it was read leaves its side without it.
    if (!Then && !Now) continue;
    const TMemberChange Change = CompareMember(std::move(Then), std::move(Now));
    ++Counts.ByKind[Change.Kind];
    Each(Change);
  }
  return Counts;
}

namespace {

QString VerdictText(const TMemberState& State) {
  const QString Said = State.Verdict.isEmpty() ? State.EndLine : State.Verdict;
  return QStringLiteral("%1 %2").arg(State.Level).arg(Said);
}

// What a scan did not read, for a person: "complete", its end line when it did not come to
// its verdict, or its pages unread and posts not examined.
QString UnreadText(const TMemberState& State) {
  if (State.Complete) return QStringLiteral("complete");
  if (State.Outcome != QStringLiteral("completed") ||
      (State.Unread.empty() && State.Unexamined == 0))
    return State.EndLine;
  QStringList Parts;
  for (const TUnreadPage& Page : State.Unread) {
    Parts << QStringLiteral("%1 %2 (%3)")
                 .arg(Page.Section, PathAndQuery(Page.Url),
                      Page.Status < 0 ? ScanTexts::NoAnswer : QString::number(Page.Status));
  }
  if (State.Unexamined > 0) Parts << QStringLiteral("%1 posts not examined").arg(State.Unexamined);
  return Parts.join(QStringLiteral("; "));
}

QString ValuesText(const std::map<QString, qint64>& Values) {
  if (Values.empty()) return QStringLiteral("none");
  QStringList Parts;
  for (const auto& [Value, Members] : Values)
    Parts << QStringLiteral("%1 (%2)")
                 .arg(Value.isEmpty() ? QStringLiteral("none") : Value)
                 .arg(Members);
  return Parts.join(QStringLiteral(", "));
}

QByteArray TextHead(const TSurveySetups& Setups) {
  if (Setups.Differing.empty()) return {};
  QString Text = QStringLiteral(
      "The surveys' scans were not made alike (each value with its members), so findings may "
      "differ for that alone:\n");
  for (const TSurveySetups::TField& Field : Setups.Differing) {
    Text += QStringLiteral("  %1: then %2; now %3\n")
                .arg(Printable(Field.What), Printable(ValuesText(Field.Then)),
                     Printable(ValuesText(Field.Now)));
  }
  return Text.toUtf8();
}

QByteArray TextMember(const TMemberChange& Change) {
  if (Change.Kind == TMemberChange::Unchanged) return {};
  const TMemberState& Member = Change.Old ? *Change.Old : *Change.New;
  QString Text = (Member.Domain ? QStringLiteral("도메인 ") : QStringLiteral("TID ")) +
                 Printable(Member.Target) + QStringLiteral(": ");
  switch (Change.Kind) {
    case TMemberChange::OnlyOld:
      Text += QStringLiteral("only in the old reports (then %1)\n").arg(VerdictText(*Change.Old));
      break;
    case TMemberChange::OnlyNew:
      Text += QStringLiteral("only in the new reports (now %1)\n").arg(VerdictText(*Change.New));
      break;
    case TMemberChange::NotComparable:
      Text += QStringLiteral("not comparable, scanned incompletely (then %1; now %2)\n")
                  .arg(Printable(UnreadText(*Change.Old)), Printable(UnreadText(*Change.New)));
      break;
    default:
      Text += QStringLiteral("then %1, now %2\n")
                  .arg(VerdictText(*Change.Old), VerdictText(*Change.New));
      for (const auto& [Sign, Findings] :
           {std::pair(u'+', &Change.Added), std::pair(u'-', &Change.Removed)}) {
        for (const auto& [Key, Url] : *Findings) {
          Text +=
              QStringLiteral("  %1 %2  %3  %4\n")
                  .arg(QChar(Sign), std::get<0>(Key), Printable(std::get<1>(Key)), Printable(Url));
        }
      }
  }
  for (const TSetupDifference& Difference : Change.Differences) {
    Text +=
        QStringLiteral("  scanned differently: %1 %2 then, %3 now\n")
            .arg(Printable(Difference.What), Printable(Difference.Then), Printable(Difference.Now));
  }
  return Text.toUtf8();
}

QByteArray TextEnd(const TComparisonCounts& Counts) {
  const auto& By = Counts.ByKind;
  return QStringLiteral(
             "%1 changed, %2 only in the old reports, %3 only in the new, %4 not comparable, %5 "
             "unchanged\n")
      .arg(By[TMemberChange::Changed])
      .arg(By[TMemberChange::OnlyOld])
      .arg(By[TMemberChange::OnlyNew])
      .arg(By[TMemberChange::NotComparable])
      .arg(By[TMemberChange::Unchanged])
      .toUtf8();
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

QJsonValue UnreadJson(const std::optional<TMemberState>& State) {
  if (!State || State->Complete) return QJsonValue(QJsonValue::Null);
  QJsonArray Pages;
  for (const TUnreadPage& Page : State->Unread) {
    Pages.append(
        QJsonObject{{QStringLiteral("section"), Page.Section},
                    {QStringLiteral("url"), Page.Url},
                    {QStringLiteral("status"),
                     Page.Status < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(Page.Status)},
                    {QStringLiteral("line"), Page.Line}});
  }
  return QJsonObject{{QStringLiteral("line"), State->EndLine},
                     {QStringLiteral("pages"), Pages},
                     {QStringLiteral("unexamined_items"), State->Unexamined}};
}

QJsonArray FindingsJson(const std::vector<std::pair<TFindingKey, QString>>& Findings) {
  QJsonArray Array;
  for (const auto& [Key, Url] : Findings) {
    Array.append(QJsonObject{{QStringLiteral("section"), std::get<0>(Key)},
                             {QStringLiteral("rule"), std::get<1>(Key)},
                             {QStringLiteral("url"), Url}});
  }
  return Array;
}

QJsonArray DifferencesJson(const std::vector<TSetupDifference>& Differences) {
  QJsonArray Array;
  for (const TSetupDifference& Difference : Differences) {
    Array.append(QJsonObject{{QStringLiteral("what"), Difference.What},
                             {QStringLiteral("then"), Difference.Then},
                             {QStringLiteral("now"), Difference.Now}});
  }
  return Array;
}

QByteArray JsonlHead(const TSurveySetups&) { return {}; }
QByteArray JsonlMember(const TMemberChange& Change) { return JsonLine(ComparisonJson(Change)); }
QByteArray JsonlEnd(const TComparisonCounts&) { return {}; }

}  // namespace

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
      {QStringLiteral("unread"), QJsonObject{{QStringLiteral("then"), UnreadJson(Change.Old)},
                                             {QStringLiteral("now"), UnreadJson(Change.New)}}},
      {QStringLiteral("differences"), DifferencesJson(Change.Differences)},
  };
}

constinit const TComparisonForm ComparisonText = {TextHead, TextMember, TextEnd};
constinit const TComparisonForm ComparisonJsonl = {JsonlHead, JsonlMember, JsonlEnd};
