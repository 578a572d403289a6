#pragma once
// TEMPORARY stand-in until the real session lands: every request through one blocking client.
#include <QCoroTask>

#include "FetchPage.h"
#include "HttpClient.h"

class THttpSession {
 public:
  explicit THttpSession(THttpLimits Limits = {}, int MaxTransfers = 6)
      : FClient(Limits), FMax(MaxTransfers) {}
  QCoro::Task<THttpResult> Post(QString Url, QByteArray Body, QString Referer) {
    co_return FClient.Post(Url, Body, Referer);
  }
  void AbortAll() {}
  int HighestRunning() const { return 1; }
  THttpClient FClient;
  int FMax;
};

inline QCoro::Task<TPageResult> FetchPageAsync(THttpSession& Session, QString Url) {
  co_return FetchPageResult(Session.FClient, Url);
}
