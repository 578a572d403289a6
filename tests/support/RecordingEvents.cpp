// TRecordingEvents: the engine's events kept for a test, the panes written as the window does.
#include "support/RecordingEvents.h"

QString TRecordingEvents::Stamp(const QDateTime& When) const {
  return FClock != nullptr ? TimeStamp(*FClock, When) : QString();
}

void TRecordingEvents::StatusLine(const QString& Text, const QDateTime& When) {
  FStatus.AddLine(Stamp(When) + Text);
}

void TRecordingEvents::ResultLine(const QString& Text) { FResult.AddLine(Text); }

void TRecordingEvents::Finding(const TScanFinding& Finding) {
  FResult.AddLine((Finding.Stamped ? Stamp(Finding.When) : QString()) + Finding.Line);
  Findings.push_back(Finding);
}

void TRecordingEvents::PageUnreadable(const TUnreadablePage& Page) {
  FStatus.AddLine(Stamp(Page.When) + Page.Line);
  UnreadablePages.push_back(Page);
}

void TRecordingEvents::Progress(int Value, int Maximum) {
  ProgressSteps.emplace_back(Value, Maximum);
}

void TRecordingEvents::Ended(const TScanEnd& Ended) {
  End = Ended;
  ++Ends;
}

void TRecordingEvents::Clear() {
  FStatus = {};
  FResult = {};
  Findings.clear();
  UnreadablePages.clear();
  ProgressSteps.clear();
  End.reset();
  Ends = 0;
}
