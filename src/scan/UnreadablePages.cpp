#include "FetchPage.h"
#include "Unit1.h"

void TMainForm::ReportUnreadablePage(const QString& Section, const TPageResult& Page,
                                     const QDateTime& When) {
  CountUnreadablePage();
  const QString Why = Page.Outcome == THttpResult::Complete ? QString::number(Page.Status)
                                                            : QStringLiteral("응답 없음");
  AppendStamped(QStringLiteral("페이지를 가져오지 못함 - ") + Section + QStringLiteral(" (") + Why +
                    QStringLiteral(")"),
                When);
}
