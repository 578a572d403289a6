#include "FetchPage.h"
#include "Unit1.h"

void TMainForm::ReportUnreadablePage(const QString& Section, const TPageResult& Page) {
  CountUnreadablePage();
  const QString Why = Page.Outcome == THttpResult::Complete ? QString::number(Page.Status)
                                                            : QStringLiteral("응답 없음");
  AppendLog(Memo_Progress,
            QStringLiteral("페이지를 가져오지 못함 - ") + Section + QStringLiteral(" (") + Why +
                QStringLiteral(")"),
            true);
}
