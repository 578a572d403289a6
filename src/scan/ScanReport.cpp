// The events recorder of a report (a scan's events written into its panes and its lists), how a
// report names its sections and the list behind a finding, and what it says of its member's state.
#include "scan/ScanReport.h"

#include <algorithm>

#include "scan/ScanTexts.h"

namespace {

// The text a rule's sentence has before the part that Marker stands for.
QString TextBefore(const QString& Sentence, QStringView Marker) {
  return Sentence.left(Sentence.indexOf(Marker));
}

}  // namespace

QStringList TickedCaptions(const std::array<bool, CheckItems.size()>& Items) {
  QStringList Captions;
  for (const TSection& Section : CheckItems) {
    if (Items[Section.CheckItem]) Captions << Section.Caption.toString();
  }
  return Captions;
}

QString FindingList(const TScanFinding& Finding) {
  using namespace Qt::Literals::StringLiterals;
  // The sentences are read back as ScanTexts builds them, so that both change together.
  static constexpr QStringView Title = u"\uFFFE";
  static constexpr QStringView Rule = u"\uFFFF";
  const QString& Said = Finding.Rule;
  if (Said.startsWith(TextBefore(ScanTexts::KnownAddressRule(Rule), Rule)))
    return QStringLiteral("built-in signatures");
  if (Said.startsWith(TextBefore(ScanTexts::LoggerSignatureRule(Rule, Rule), Rule)))
    return QStringLiteral("built-in loggers");
  if (Said.startsWith(TextBefore(ScanTexts::AnalyticsLoaderRule("\xFF"_L1, "\xFF"_L1), u"\xFF")))
    return QStringLiteral("built-in analytics loaders");
  const QString Listed = ScanTexts::TrackerListRule(Title.toString(), Rule);
  const QString Before = TextBefore(Listed, Title);
  const QString Between = Listed.mid(Before.size() + Title.size()).chopped(Rule.size());
  if (Said.startsWith(Before)) {
    const qsizetype End = Said.indexOf(Between, Before.size());
    if (End >= 0) return Said.mid(Before.size(), End - Before.size());
  }
  // Without a title the sentence has no room for one.
  if (Said.startsWith(ScanTexts::TrackerListRule({}, {}))) return QStringLiteral("tracker list");
  return {};
}

bool ToScanAgain(const TScanReport& Report) {
  const TScanEnd& End = Report.End;
  if (End.Kind == TScanEnd::Stopped) return true;
  if (End.Kind == TScanEnd::Cancelled) {
    static const QString ServerErrorLine = TextBefore(ScanTexts::ServerError(0), u"0)");
    return End.Line == ScanTexts::Unreachable || End.Line.startsWith(ServerErrorLine);
  }
  // A page that had no answer may have one tomorrow; a server's error for one page is its
  // answer, and the report says the scan is incomplete.
  return std::any_of(Report.UnreadablePages.begin(), Report.UnreadablePages.end(),
                     [](const TUnreadablePage& Page) { return Page.Status < 0; });
}

TReportState StateAt(bool ScanAgain, int Tries, bool NoServer) {
  if (!ScanAgain) return TReportState::Final;
  return Tries >= MostTries && !NoServer ? TReportState::Failed : TReportState::ToRetry;
}

TReportState StateOf(const TScanReport& Report) {
  return StateAt(ToScanAgain(Report), Report.Tries, Report.End.Line == ScanTexts::Unreachable);
}

QString StateName(TReportState State) {
  switch (State) {
    case TReportState::ToRetry:
      return QStringLiteral("to_retry");
    case TReportState::Failed:
      return QStringLiteral("failed");
    case TReportState::Final:
      break;
  }
  return QStringLiteral("final");
}

void TReportEvents::StatusLine(const QString& Text, const QDateTime& When) {
  if (FReport) FReport->Status.AddLine(TimeStamp(FClock, When) + Text);
}

void TReportEvents::ResultLine(const QString& Text) {
  if (FReport) FReport->Result.AddLine(Text);
}

void TReportEvents::Finding(const TScanFinding& Finding) {
  if (!FReport) return;
  FReport->Result.AddLine((Finding.Stamped ? TimeStamp(FClock, Finding.When) : QString()) +
                          Finding.Line);
  FReport->Findings.push_back(Finding);
}

void TReportEvents::PageUnreadable(const TUnreadablePage& Page) {
  if (!FReport) return;
  FReport->Status.AddLine(TimeStamp(FClock, Page.When) + Page.Line);
  FReport->UnreadablePages.push_back(Page);
}

void TReportEvents::Ended(const TScanEnd& End) {
  if (FReport) FReport->End = End;
}
