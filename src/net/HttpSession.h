#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

#include "HttpClient.h"

// The requests of one scan, fetched without blocking: libcurl's multi interface driven by the
// event loop of the thread that made the session (socket notifiers and one timer), at most
// MaxRunning transfers at once and the rest waiting in order of their Post. Every request has
// the blocking client's form, limits and answer sorting; all of them share one cookie store and
// one remembered status line.
//
// A waiting request's idle and total clocks start only when its transfer does. Awaiters are
// resumed from the event loop, from AbortAll or from the destructor, never from inside libcurl.
class THttpSession : public QObject {
  Q_OBJECT

 public:
  explicit THttpSession(THttpLimits Limits = {}, int MaxRunning = 6, QObject* Parent = nullptr);
  // Aborts every request, as AbortAll does; a Post made meanwhile ends Aborted at once.
  ~THttpSession() override;
  THttpSession(const THttpSession&) = delete;
  THttpSession& operator=(const THttpSession&) = delete;

  // One HTTP/1.0 POST of Body to Url. The session is used only until the first suspension:
  // it may be gone by the time the task ends (the result then says Aborted).
  QCoro::Task<THttpResult> Post(QString Url, QByteArray Body, QString Referer);

  // Ends every running and waiting request at once; their awaiters resume with Aborted.
  void AbortAll();

  void SetMaxRunning(int MaxRunning);  // at least 1; 1 fetches strictly one after another
  int MaxRunning() const;
  int Running() const;
  int Waiting() const;
  int MostRunningAtOnce() const;  // the highest number of transfers that ran at once

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
