#include "FetchPage.h"

#include "CodePage.h"
#include "HttpClient.h"

bool FetchPage(QString& Body, THttpClient& Http, const QString& Url, const QString& PostData,
               const QString& Referer) {
  QByteArray Answer;
  int StatusCode = -1;
  const bool Fetched =
      Http.Post(Url, EncodeAnsi(PostData), Referer.isEmpty() ? Url : Referer, Answer, StatusCode);
  Body = Fetched ? DecodeAnsi(Answer) : QString::number(StatusCode);
  return Fetched;
}
