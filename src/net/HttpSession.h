#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

#include "net/HttpResult.h"

class THttpPool;

// Where a request stands among those of its session: Group names the requests that AbortGroup
// gives up together (a section's pages, say); a View request waits behind every other waiting
// request, since nothing else of a scan hangs on it, while the target's pages and the list pages
// hold up all that follows them. Among equals, first come first served.
struct TQueuePlace {
  int Group = 0;
  bool View = false;
};

// The requests of one scan, fetched without blocking: libcurl's multi interface driven by the
// event loop of the thread that made the session (THttpPool), at most MaxRunning transfers at
// once and the rest waiting in order of their place and their Post. Every request has the
// blocking client's form, limits and answer sorting, and all of them share one cookie store;
// but each is judged by its own answer alone: a request that received no status line reports
// none (-1), whatever other transfers received meanwhile.
//
// A session draws its transfers from a pool of its own, or from one it shares with other
// sessions (other scans of the process), within that pool's budget too; its cookies and its
// groups stay its own.
//
// A waiting request's idle and total clocks start only when its transfer does. Awaiters are
// resumed from the event loop, from AbortAll or from the destructor, never from inside libcurl.
class THttpSession : public QObject {
  Q_OBJECT

 public:
  explicit THttpSession(THttpLimits Limits = {}, int MaxRunning = 6, QObject* Parent = nullptr);
  // Pool outlives the session.
  explicit THttpSession(THttpPool& Pool, THttpLimits Limits = {}, int MaxRunning = 6,
                        QObject* Parent = nullptr);
  // Aborts every request, as AbortAll does; a Post made meanwhile ends Aborted at once.
  ~THttpSession() override;
  THttpSession(const THttpSession&) = delete;
  THttpSession& operator=(const THttpSession&) = delete;

  // One HTTP/1.0 POST of Body to Url. The session is used only until the first suspension:
  // it may be gone by the time the task ends (the result then says Aborted).
  QCoro::Task<THttpResult> Post(QString Url, QByteArray Body, QString Referer,
                                TQueuePlace Place = {});

  // Ends every running and waiting request at once; their awaiters resume with Aborted.
  void AbortAll();
  // The same for the requests of one group; the others go on, and the waiting ones move up.
  void AbortGroup(int Group);

  // Of this session's own (and of its own pool's, when it has one).
  void SetMaxRunning(int MaxRunning);  // at least 1; 1 fetches strictly one after another
  int MaxRunning() const;
  int Running() const;
  int Waiting() const;
  int MostRunningAtOnce() const;  // the highest number of transfers that ran at once
  int Sent() const;               // requests handed to libcurl so far

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
