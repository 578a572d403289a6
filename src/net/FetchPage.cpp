#include "FetchPage.h"

#include "CodePage.h"

namespace {

TPageResult PageOf(const THttpResult& Answer) {
  TPageResult Page;
  Page.Fetched = Answer.Fetched;
  Page.Outcome = Answer.Outcome;
  Page.Status = Answer.Status;
  Page.Text = Answer.Fetched ? DecodeAnsi(Answer.Body) : QString::number(Answer.Status);
  return Page;
}

}  // namespace

TPageResult FetchPageResult(THttpClient& Http, const QString& Url, const QString& PostData,
                            const QString& Referer) {
  return PageOf(Http.Post(Url, EncodeAnsi(PostData), Referer.isEmpty() ? Url : Referer));
}

QCoro::Task<TPageResult> FetchPageAsync(THttpSession& Session, QString Url, QString PostData,
                                        QString Referer) {
  QByteArray Body = EncodeAnsi(PostData);
  QString RefererOrUrl = Referer.isEmpty() ? Url : std::move(Referer);
  const THttpResult Answer =
      co_await Session.Post(std::move(Url), std::move(Body), std::move(RefererOrUrl));
  co_return PageOf(Answer);
}

bool FetchPage(QString& Body, THttpClient& Http, const QString& Url, const QString& PostData,
               const QString& Referer) {
  TPageResult Page = FetchPageResult(Http, Url, PostData, Referer);
  Body = std::move(Page.Text);
  return Page.Fetched;
}
