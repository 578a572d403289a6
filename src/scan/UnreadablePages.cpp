#include "net/FetchPage.h"
#include "scan/ScanEngine.h"

void TScanEngine::ReportUnreadablePage(const QString& Section, const QString& Url,
                                       const TPageResult& Page, const QDateTime& When) {
  CountUnreadablePage();
  const bool Answered = Page.Outcome == THttpResult::Complete;
  TUnreadablePage Unreadable;
  Unreadable.Section = Section;
  Unreadable.Url = Url;
  Unreadable.Status = Answered ? Page.Status : -1;
  Unreadable.Line = QStringLiteral("페이지를 가져오지 못함 - ") + Section + QStringLiteral(" (") +
                    (Answered ? QString::number(Page.Status) : QStringLiteral("응답 없음")) +
                    QStringLiteral(")");
  Unreadable.When = When;
  FEvents.PageUnreadable(Unreadable);
}
