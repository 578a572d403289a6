// FetchPage: the single blocking fetch of one page, its answer decoded.
#include "net/FetchPage.h"

#include "net/CodePage.h"

// Encodes the form, posts it and turns the answer into a page; FetchPageAsync shares this last
// conversion, so blocking and awaited fetches report alike.
TPageResult PageResultOf(const THttpResult& Answer) {
  TPageResult Page;
  Page.Fetched = Answer.Fetched;
  Page.Outcome = Answer.Outcome;
  Page.Status = Answer.Status;
  // A complete 200 with a Location header counts as not fetched, so Text becomes "200".
  Page.Text = Answer.Fetched ? DecodeAnsi(Answer.Body) : QString::number(Answer.Status);
  return Page;
}

TPageResult FetchPageResult(THttpClient& Http, const QString& Url, const QString& PostData,
                            const QString& Referer) {
  // Without a Referer the page names itself as its own.
  return PageResultOf(Http.Post(Url, EncodeAnsi(PostData), Referer.isEmpty() ? Url : Referer));
}

bool FetchPage(QString& Body, THttpClient& Http, const QString& Url, const QString& PostData,
               const QString& Referer) {
  TPageResult Page = FetchPageResult(Http, Url, PostData, Referer);
  Body = std::move(Page.Text);
  return Page.Fetched;
}
