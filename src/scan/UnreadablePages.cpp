#include "net/FetchPage.h"
#include "scan/ScanEngine.h"
#include "scan/ScanTexts.h"

void TScanEngine::ReportUnreadablePage(const QString& Section, const QString& Url,
                                       const TPageResult& Page, const QDateTime& When) {
  CountUnreadablePage();
  const bool Answered = Page.Outcome == THttpResult::Complete;
  TUnreadablePage Unreadable;
  Unreadable.Section = Section;
  Unreadable.Url = Url;
  Unreadable.Status = Answered ? Page.Status : -1;
  Unreadable.Line =
      ScanTexts::PageUnread(Section, Answered ? QString::number(Page.Status) : ScanTexts::NoAnswer);
  Unreadable.When = When;
  FEvents.PageUnreadable(Unreadable);
}
