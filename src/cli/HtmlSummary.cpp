// The HTML format of sentavi-scan: a survey's summary as one page that needs nothing else to be
// read (its style inline, its chart an inline SVG, no script), to keep or to mail.
#include <QStringList>
#include <algorithm>
#include <utility>

#include "cli/ReportFormat.h"
#include "cli/ReportOutput.h"
#include "cli/SurveySummary.h"
#include "scan/ScanReport.h"

namespace {

// The services the chart shows; the table lists the rest.
constexpr size_t ChartedServices = 10;
// Characters of a service's name the chart and the table show; their tool tips have the whole.
constexpr qsizetype ChartLabelLength = 44;
constexpr qsizetype TableLabelLength = 80;

// Report text as page text: every text of the reports was written by a page, so none of it may
// become markup. Control characters go too, as they do on a terminal.
QString Escaped(const QString& Text) {
  QString Made = Printable(Text);
  // The ampersand first, so that the entities put in after it stay as they are.
  static constexpr std::pair<char16_t, QLatin1StringView> Entities[] = {
      {u'&', QLatin1StringView("&amp;")},
      {u'<', QLatin1StringView("&lt;")},
      {u'>', QLatin1StringView("&gt;")},
      {u'"', QLatin1StringView("&quot;")},
      {u'\'', QLatin1StringView("&#39;")}};
  for (const auto& [Mark, Entity] : Entities) Made.replace(QChar(Mark), Entity);
  return Made;
}

QString Cut(const QString& Text, qsizetype Length) {
  if (Text.size() <= Length) return Text;
  qsizetype End = Length - 1;
  if (Text[End].isLowSurrogate()) --End;
  return Text.left(End) + u'…';
}

// The style: the reader's own fonts, with Korean ones named before the generic family.
constexpr char Style[] =
    "body{font-family:system-ui,\"NanumGothic\",\"Noto Sans CJK KR\",sans-serif;margin:2em;"
    "max-width:1040px;color:#1f2328;background:#fff}"
    "h1{font-size:1.6em;margin-bottom:.2em}h2{font-size:1.2em;margin-top:1.6em}"
    "p.sub{color:#57606a;margin-top:0}"
    "table{border-collapse:collapse}th,td{padding:.25em .6em;border-bottom:1px solid #d0d7de;"
    "text-align:left;vertical-align:top}th{white-space:nowrap;word-break:keep-all}"
    "td{overflow-wrap:break-word}td.n,th.n{text-align:right;white-space:nowrap;"
    "font-variant-numeric:tabular-nums}tr.part td:first-child{padding-left:2em}"
    "svg text{font-size:13px;fill:#1f2328}svg text.sub{font-size:11px;fill:#57606a}"
    "table.rest{font-size:.9em}svg rect.bar{fill:#2f6db5}";

QString Row(const QString& What, int Number, const char* Class = "") {
  return QStringLiteral("<tr class=\"%1\"><td>%2</td><td class=\"n\">%3</td></tr>\n")
      .arg(QLatin1StringView(Class), What)
      .arg(Number);
}

QString OverviewTable(const TSurveyFigures& Figures) {
  QString Html = QStringLiteral("<table>\n");
  Html += Row(QStringLiteral("Completed"), Figures.ByOutcome[soCompleted]);
  for (int Verdict = 0; Verdict < SummaryVerdictCount; ++Verdict)
    Html += Row(VerdictPhrase(static_cast<TSummaryVerdict>(Verdict)), Figures.ByVerdict[Verdict],
                "part");
  Html += Row(QStringLiteral("Stopped"), Figures.ByOutcome[soStopped]);
  Html += Row(QStringLiteral("Cancelled (not scanned)"), Figures.ByOutcome[soCancelled]);
  Html += Row(QStringLiteral("Incomplete (stopped, or pages unread or posts not examined)"),
              Figures.Incomplete);
  Html += Row(QStringLiteral("To retry"), Figures.ToRetry);
  Html += Row(QStringLiteral("Failed (given up after their tries)"), Figures.Failed);
  Html += QStringLiteral("</table>\n");
  if (const std::optional<TComparedFigures>& Compared = Figures.Compared) {
    Html += QStringLiteral("<h2>Against the previous survey</h2>\n<table>\n");
    Html += Row(QStringLiteral("Members of the previous survey"), Compared->OldMembers);
    Html += Row(QStringLiteral("In both surveys"), Compared->InBoth);
    Html += Row(QStringLiteral("Scanned to their end both times: they alone start or stop"),
                Compared->Comparable, "part");
    Html += Row(QStringLiteral("Of those, scanned differently (kind, items, version or lists)"),
                Compared->MadeDifferently, "part");
    Html += QStringLiteral("</table>\n");
  }
  return Html;
}

// One bar: the service, and under it its list and sections, at the left; the bar; then its
// members, their share and what changed.
QString ChartBar(const TServiceFigures& Service, const TSurveyFigures& Figures, int Most, int Y) {
  constexpr int LabelWidth = 330;
  constexpr int BarSpace = 400;
  const QString Label = ServiceLabel(Service);
  QString Under = Service.Key.List;
  if (const QString Sections = SectionsText(Service); !Sections.isEmpty())
    Under += QStringLiteral(" · ") + Sections;
  const int Width = Most > 0 ? BarSpace * Service.Members / Most : 0;
  QString Said = QStringLiteral("%1 (%2)")
                     .arg(Service.Members)
                     .arg(ShareText(Service.Members, Figures.Scanned()));
  if (Figures.Compared)
    Said += QStringLiteral("; started %1, stopped %2").arg(Service.Started).arg(Service.Stopped);
  // One pass over the markers: a page's text that holds "%1" is not filled in again.
  return QStringLiteral(
             "<g><title>%1</title><text x=\"0\" y=\"%2\">%3</text>"
             "<text class=\"sub\" x=\"0\" y=\"%4\">%5</text>"
             "<rect class=\"bar\" x=\"%6\" y=\"%7\" width=\"%8\" height=\"24\"/>"
             "<text x=\"%9\" y=\"%2\">%10</text></g>\n")
      .arg(Escaped(Label + QStringLiteral(" — ") + Under), QString::number(Y + 17),
           Escaped(Cut(Label, ChartLabelLength)), QString::number(Y + 33),
           Escaped(Cut(Under, ChartLabelLength * 3 / 2)), QString::number(LabelWidth),
           QString::number(Y + 4), QString::number(Width), QString::number(LabelWidth + Width + 8),
           Escaped(Said));
}

QString Chart(const TSurveyFigures& Figures) {
  const size_t Count = std::min(ChartedServices, Figures.Services.size());
  constexpr int RowHeight = 42;
  QString Html =
      QStringLiteral(
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"%1\" role=\"img\" "
          "aria-label=\"Members that run each of the %2 most run tracker services\">\n")
          .arg(RowHeight * static_cast<int>(Count) + 8)
          .arg(Count);
  // The services come most run first.
  const int Most = Figures.Services.front().Members;
  for (size_t I = 0; I < Count; ++I)
    Html += ChartBar(Figures.Services[I], Figures, Most, RowHeight * static_cast<int>(I));
  return Html + QStringLiteral("</svg>\n");
}

QString RestTable(const TSurveyFigures& Figures) {
  QString Html = QStringLiteral(
      "<table class=\"rest\">\n<tr><th>Service</th><th>List</th><th class=\"n\">Members</th>"
      "<th class=\"n\">Share</th>");
  for (const TSection& Section : CheckItems)
    Html += QStringLiteral("<th class=\"n\">%1</th>").arg(Section.Caption);
  if (Figures.Compared)
    Html += QStringLiteral("<th class=\"n\">Started</th><th class=\"n\">Stopped</th>");
  Html += QStringLiteral("</tr>\n");
  for (size_t I = ChartedServices; I < Figures.Services.size(); ++I) {
    const TServiceFigures& Service = Figures.Services[I];
    Html +=
        QStringLiteral(
            "<tr><td title=\"%1\">%2</td><td title=\"%3\">%4</td><td class=\"n\">%5</td>"
            "<td class=\"n\">%6</td>")
            .arg(Escaped(ServiceLabel(Service)),
                 Escaped(Cut(ServiceLabel(Service), TableLabelLength)), Escaped(Service.Key.List),
                 Escaped(Cut(Service.Key.List, TableLabelLength)), QString::number(Service.Members),
                 ShareText(Service.Members, Figures.Scanned()));
    for (const TSection& Section : CheckItems)
      Html += QStringLiteral("<td class=\"n\">%1</td>").arg(Service.BySection[Section.CheckItem]);
    if (Figures.Compared)
      Html += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>")
                  .arg(Service.Started)
                  .arg(Service.Stopped);
    Html += QStringLiteral("</tr>\n");
  }
  return Html + QStringLiteral("</table>\n");
}

}  // namespace

QByteArray SummaryHtml(const TSurveyFigures& Figures) {
  QString Html = QStringLiteral(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      // Should anything of a page's text ever turn into markup, it still loads and runs nothing.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'\">\n");
  Html +=
      QStringLiteral("<title>Survey of %1 members</title>\n<style>%2</style>\n</head>\n<body>\n")
          .arg(Figures.Members)
          .arg(QLatin1StringView(Style));
  Html += QStringLiteral(
              "<h1>Survey of %1 members</h1>\n<p class=\"sub\">From %2, each member by its last "
              "report: %3 scanned, %4 with a known tracker; %5 incomplete, %6 to retry, %7 "
              "failed.</p>\n")
              .arg(QString::number(Figures.Members), ReadFromText(Figures),
                   QString::number(Figures.Scanned()), QString::number(Figures.ByVerdict[svKnown]),
                   QString::number(Figures.Incomplete), QString::number(Figures.ToRetry),
                   QString::number(Figures.Failed));
  // The trackers first: what the page is looked at for.
  if (Figures.Services.empty()) {
    Html += QStringLiteral("<h2>Tracker services</h2>\n<p>No tracker service found.</p>\n");
  } else {
    Html += QStringLiteral(
                "<h2>The most run tracker services</h2>\n<p class=\"sub\">Members that "
                "run each, and their share of the %1 members scanned.</p>\n")
                .arg(Figures.Scanned());
    Html += Chart(Figures);
    if (Figures.Services.size() > ChartedServices)
      Html += QStringLiteral("<h2>The other tracker services</h2>\n") + RestTable(Figures);
  }
  Html += QStringLiteral("<h2>Members by outcome and verdict</h2>\n") + OverviewTable(Figures);
  return (Html + QStringLiteral("</body>\n</html>\n")).toUtf8();
}

constinit const TReportFormat HtmlFormat = {
    .Name = u"html",
    .Help = u"a survey's summary as one page, with --summary",
    .Report = nullptr,
    .RepairCut = nullptr,
    .Summary = SummaryHtml,
};
