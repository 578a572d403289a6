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
  qint64 MaxHeadBytes = 1024 * 1024;  // every head line and trailer of one answer together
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

// What one fetch came to.
struct THttpResult {
  enum TOutcome {
    NotSent,   // the URL cannot go out as it stands (a NUL, a "#", a blank): nothing was sent
    NoAnswer,  // no status line arrived: refused, reset or timed out before it
    CutOff,    // a status line arrived but the answer did not come to its end, or was too large
    Complete,  // a whole answer arrived, whatever its status
    Aborted,   // its owner gave the request up before it ended (a Stop, the session's end)
  };
  TOutcome Outcome = NoAnswer;
  // The code to report: the answer's, or when no status line arrived the last one the blocking
  // client received during its scan, or -1 (always -1 for a request of a session).
  int Status = -1;
  // A complete 2xx answer without a Location header; only then does Body hold its bytes.
  bool Fetched = false;
  QByteArray Body;
};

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
