#pragma once

// What the blocking client and the session share: one request's libcurl handle with its
// settings, the sorting of its answer, and the cookie store of a scan. Used inside src/net only.

#include <curl/curl.h>

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <chrono>

#include "net/HttpResult.h"

using THttpClock = std::chrono::steady_clock;

// The cookies of one scan: a libcurl share handle that every request of the scan attaches to,
// kept to at most MaxCookies of at most MaxCookieBytes (name and value) each. A server that sets
// new cookies in every answer would otherwise make every later request dearer: libcurl looks
// through the whole store for each cookie it takes and each request it sends.
class TCookieJar {
 public:
  static constexpr int MaxCookies = 100;
  static constexpr qsizetype MaxCookieBytes = 4096;

  TCookieJar();
  ~TCookieJar();  // after every handle attached to it is gone
  TCookieJar(const TCookieJar&) = delete;
  TCookieJar& operator=(const TCookieJar&) = delete;

  CURLSH* Get() const { return FShare; }

  // Called once an answer has come in, with the names of the cookies it set: a cookie set
  // again counts as new, and the oldest go first.
  void Bound(const QSet<QByteArray>& NamesSet);

 private:
  CURLSH* FShare;
  // Reads and refills the store. A handle of its own: libcurl takes only so many cookies
  // during one request, and a handle that received answers has used them up.
  CURL* FKeeper;
  QHash<QByteArray, quint64> FAges;  // domain, path and name -> when last set
  quint64 FAnswers = 0;
};

// One request's easy handle, configured once with what every request of a scan has in common.
// The blocking client reuses one for each of its fetches; the session makes one per request.
class THttpTransfer {
 public:
  // LastStatus belongs to the owner of the request: the code of the last status line it
  // received (the blocking client remembers it across its fetches, one after another; the
  // session keeps one per request). Jar outlives the transfer.
  THttpTransfer(const THttpLimits& Limits, TCookieJar& Jar, int& LastStatus);
  ~THttpTransfer();
  THttpTransfer(const THttpTransfer&) = delete;
  THttpTransfer& operator=(const THttpTransfer&) = delete;

  CURL* Handle() const { return FHandle; }

  // Readies one request. False: it cannot go out as it stands (NotSent), and nothing was sent.
  bool Prepare(const QString& Url, const QByteArray& Body, const QString& Referer);
  // The transfer as libcurl ended it, sorted; the cookie store is bounded on the way.
  THttpResult Finish(CURLcode Code);
  // A result for a transfer that never ran or was given up by its owner.
  THttpResult Unfinished(THttpResult::TOutcome Outcome);
  // The transfer has received nothing for longer than the idle limit.
  bool Idle(THttpClock::time_point Now) const { return Now - FLastByte > FLimits.IdleTimeout; }
  THttpClock::time_point IdleDeadline() const { return FLastByte + FLimits.IdleTimeout; }

 private:
  bool Configure();
  static size_t OnHeader(char* Data, size_t Size, size_t Count, void* Self);
  static size_t OnBody(char* Data, size_t Size, size_t Count, void* Self);
  static int OnProgress(void* Self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  THttpLimits FLimits;
  TCookieJar& FJar;
  int& FLastStatus;
  curl_slist* FHeaders = nullptr;  // the same on every request; outlives the handle's last use
  CURL* FHandle = nullptr;
  bool FUsable = false;

  // One request.
  QByteArray FAnswer;
  QSet<QByteArray> FCookiesSet;
  bool FStatusSeen = false;
  bool FHeadEnded = false;  // the blank line that closes the answer's head has arrived
  bool FHasLocation = false;
  int FStatus = -1;
  qint64 FHeadBytes = 0;  // every head and trailer line of the answer so far
  THttpClock::time_point FLastByte;
};
