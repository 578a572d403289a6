// FetchPageAsync: the fetch of one page that a crawler awaits, without blocking the event loop.
#include "net/CodePage.h"
#include "net/FetchPage.h"
#include "net/HttpSession.h"

QCoro::Task<TPageResult> FetchPageAsync(THttpSession& Session, QString Url, QString PostData,
                                        QString Referer, TQueuePlace Place) {
  QByteArray Body = EncodeAnsi(PostData);
  QString RefererOrUrl = Referer.isEmpty() ? Url : std::move(Referer);
  const THttpResult Answer =
      co_await Session.Post(std::move(Url), std::move(Body), std::move(RefererOrUrl), Place);
  co_return PageResultOf(Answer);
}
