// The events recorder of a report: a scan's events written into its panes and its lists.
#include "scan/ScanReport.h"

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
