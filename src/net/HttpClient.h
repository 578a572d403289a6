#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "net/HttpResult.h"

// libcurl's process-wide set-up and tear-down: one instance in main, made before any client
// and outliving them all.
class TCurlGlobal {
 public:
  TCurlGlobal();
  ~TCurlGlobal();
  TCurlGlobal(const TCurlGlobal&) = delete;
  TCurlGlobal& operator=(const TCurlGlobal&) = delete;
  bool Ok() const { return FOk; }

 private:
  bool FOk;
};

// The blocking client, the seam the tests use (a scan's pages go through THttpSession).
// The HTTP client of one scan: the one owner of a libcurl easy handle, and what the client
// must remember while the scan lasts (its cookies and the last status line it received).
class THttpClient {
 public:
  explicit THttpClient(THttpLimits Limits = {});
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // One HTTP/1.0 POST of Body to Url.
  THttpResult Post(const QString& Url, const QByteArray& Body, const QString& Referer);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
