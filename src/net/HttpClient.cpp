// THttpClient: the one owner of a libcurl easy handle and what a scan's requests share.
#include "net/HttpClient.h"

#include "net/HttpTransfer.h"

TCurlGlobal::TCurlGlobal() : FOk(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {}
TCurlGlobal::~TCurlGlobal() {
  if (FOk) curl_global_cleanup();
}

// The cookies and the last status line live as long as the client: the next scan's client
// starts without either. The transfer goes before the store it is attached to.
struct THttpClient::TImpl {
  TCookieJar Jar;
  int LastStatus = -1;
  THttpTransfer Transfer;

  explicit TImpl(const THttpLimits& Limits) : Transfer(Limits, Jar, LastStatus) {}
};

THttpClient::THttpClient(THttpLimits Limits) : FImpl(std::make_unique<TImpl>(Limits)) {}
THttpClient::~THttpClient() = default;

THttpResult THttpClient::Post(const QString& Url, const QByteArray& Body, const QString& Referer) {
  THttpTransfer& Transfer = FImpl->Transfer;
  if (!Transfer.Prepare(Url, Body, Referer)) return Transfer.Unfinished(THttpResult::NotSent);
  return Transfer.Finish(curl_easy_perform(Transfer.Handle()));
}
