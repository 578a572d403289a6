#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

// Limits of one fetch. The connect time-out is the service's; the others keep a server that
// stalls or floods from freezing the window or filling memory. Tests lower them.
struct THttpLimits {
  std::chrono::milliseconds ConnectTimeout{5000};
  std::chrono::milliseconds IdleTimeout{30000};    // no byte received for this long
  std::chrono::milliseconds TotalTimeout{120000};  // the whole fetch
  qint64 MaxBodyBytes = 32 * 1024 * 1024;
};

// The text sent as User-Agent: "Mozilla/5.0 (Sentavi; 0.12; +<contact>)".
QString SentaviUserAgent();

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

// The HTTP client of one scan: the one owner of a libcurl easy handle, and what the client
// must remember while the scan lasts (its cookies and the last status line it received).
class THttpClient {
 public:
  explicit THttpClient(THttpLimits Limits = {});
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // One HTTP/1.0 POST of Body to Url. True for a 2xx answer without a Location header, with
  // the answer's bytes in Answer; false otherwise. StatusCode is the code to report: the
  // answer's, or the last one received when no status line arrived, or -1.
  bool Post(const QString& Url, const QByteArray& Body, const QString& Referer, QByteArray& Answer,
            int& StatusCode);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
