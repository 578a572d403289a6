// A survey's summary as text for a terminal, and the phrases its page shares with it.
#include <QStringList>

#include "cli/ReportOutput.h"
#include "cli/SurveySummary.h"

namespace {

constexpr const char* OutcomePhrases[SummaryOutcomeCount] = {
    "completed", "stopped", "cancelled (not scanned: invalid, blocked, no server, a server error)"};

// Number right-aligned in Width columns.
QString Column(int Number, int Width) {
  return QStringLiteral("%1").arg(Number, Width, 10, QLatin1Char(' '));
}

QString SurveyLines(const TSurveyFigures& Figures) {
  QString Text = QStringLiteral("Survey: %1 members, from %2\n")
                     .arg(Figures.Members)
                     .arg(ReadFromText(Figures));
  const int Width = static_cast<int>(QString::number(Figures.Members).size());
  for (int Outcome = 0; Outcome < SummaryOutcomeCount; ++Outcome) {
    Text += QStringLiteral("  ") + Column(Figures.ByOutcome[Outcome], Width) + u' ' +
            QLatin1StringView(OutcomePhrases[Outcome]);
    if (Outcome == soCompleted) {
      QStringList Verdicts;
      for (int Verdict = 0; Verdict < SummaryVerdictCount; ++Verdict)
        Verdicts << QStringLiteral("%1 %2")
                        .arg(Figures.ByVerdict[Verdict])
                        .arg(VerdictPhrase(static_cast<TSummaryVerdict>(Verdict)));
      Text += QStringLiteral(": ") + Verdicts.join(QStringLiteral(", "));
    }
    Text += u'\n';
  }
  Text += QStringLiteral("Incomplete: %1 (stopped, or pages unread or posts not examined)\n")
              .arg(Figures.Incomplete);
  Text += QStringLiteral("To retry: %1; failed (given up after their tries): %2\n")
              .arg(Figures.ToRetry)
              .arg(Figures.Failed);
  if (const std::optional<TComparedFigures>& Compared = Figures.Compared)
    Text += QStringLiteral(
                "Against the old survey of %1 members: %2 in both, %3 of them scanned to their "
                "end both times, %4 of those scanned differently (kind, items, version or "
                "lists)\n")
                .arg(Compared->OldMembers)
                .arg(Compared->InBoth)
                .arg(Compared->Comparable)
                .arg(Compared->MadeDifferently);
  return Text;
}

QString ServiceLines(const TSurveyFigures& Figures) {
  if (Figures.Services.empty()) return QStringLiteral("No tracker service found.\n");
  const bool Compared = Figures.Compared.has_value();
  QString Text = QStringLiteral("Tracker services: %1, on the %2 members scanned\n")
                     .arg(Figures.Services.size())
                     .arg(Figures.Scanned());
  QString Head = QStringLiteral("  members   share  ");
  if (Compared) Head += QStringLiteral("started  stopped  ");
  Text += Head + QStringLiteral("service\n");
  const QString Indent(Head.size(), u' ');
  for (const TServiceFigures& Service : Figures.Services) {
    Text += QStringLiteral("  ") + Column(Service.Members, 7) + QStringLiteral("  ") +
            ShareText(Service.Members, Figures.Scanned()).rightJustified(6) + QStringLiteral("  ");
    if (Compared)
      Text += Column(Service.Started, 7) + QStringLiteral("  ") + Column(Service.Stopped, 7) +
              QStringLiteral("  ");
    Text += Printable(ServiceLabel(Service)) + QStringLiteral(" — ") + Printable(Service.Key.List) +
            u'\n';
    if (const QString Sections = SectionsText(Service); !Sections.isEmpty())
      Text += Indent + Sections + u'\n';
  }
  return Text;
}

}  // namespace

QString VerdictPhrase(TSummaryVerdict Verdict) {
  return VerdictName(Verdict).toString().replace(u'_', u' ');
}

QString ReadFromText(const TSurveyFigures& Figures) {
  return QStringLiteral("%1 reports in %2 %3")
      .arg(Figures.Reports)
      .arg(Figures.Files)
      .arg(Figures.Files == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

QString ShareText(int Members, int Of) {
  if (Of <= 0) return QStringLiteral("—");
  return QString::number(100.0 * Members / Of, 'f', 1) + u'%';
}

QString SectionsText(const TServiceFigures& Service) {
  QStringList Parts;
  for (const TSection& Section : CheckItems) {
    if (const int Members = Service.BySection[Section.CheckItem]; Members > 0)
      Parts << Section.Caption.toString() + u' ' + QString::number(Members);
  }
  return Parts.join(QStringLiteral(", "));
}

QString ServiceLabel(const TServiceFigures& Service) {
  const QString Host =
      Service.Key.Host.isEmpty() ? QStringLiteral("(no host named)") : Service.Key.Host;
  return Service.Name.isEmpty() ? Host : QStringLiteral("%1 (%2)").arg(Service.Name, Host);
}

QByteArray SummaryText(const TSurveyFigures& Figures) {
  return (SurveyLines(Figures) + u'\n' + ServiceLines(Figures)).toUtf8();
}
