#pragma once

// The requests of a pool's sessions on their way, each session's share of the pool, and the
// pool's inner workings that the sessions call. Used inside src/net only.

#include <curl/curl.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTimer>
#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "net/HttpPool.h"
#include "net/HttpResult.h"
#include "net/HttpSession.h"
#include "net/HttpTransfer.h"
#include "net/SocketWatch.h"

// What one session keeps of its own within the pool it draws its transfers from.
struct TSessionShare {
  TSessionShare(THttpLimits GivenLimits, int GivenLimit);

  THttpLimits Limits;
  int Limit;
  int Running = 0;
  int Most = 0;
  int Sent = 0;
  // The session is going: a request it posts now ends Aborted at once.
  bool Closing = false;
  // Its transfers are gone before the store they are attached to.
  TCookieJar Jar;
};

struct TRequest {
  TSessionShare* Session;  // never read once the request is done: the session may be gone
  QString Url;
  QByteArray Body;
  QString Referer;
  TQueuePlace Place;
  // The code of the last status line this request's own transfer received: what one answer
  // says is never taken for another's.
  int LastStatus = -1;
  std::unique_ptr<THttpTransfer> Transfer;  // while it runs
  THttpResult Result;
  bool Done = false;
  std::coroutine_handle<> Waiter;  // set once the Post awaits it
};
using TRequestPtr = std::shared_ptr<TRequest>;
using TRequestChoice = std::function<bool(const TRequest&)>;

// The requests not yet running, in the order they go out: those that hold up others first,
// then the view pages; among equals, first come first served.
class TWaitingRequests {
 public:
  void Push(TRequestPtr Request);
  bool Empty() const { return FOthers.empty() && FViews.empty(); }
  // The first one in that order that Ready takes, or none.
  TRequestPtr TakeFirst(const TRequestChoice& Ready);
  // Takes out the requests Chosen picks, each handed to Taken.
  void TakeOut(const TRequestChoice& Chosen, const std::function<void(const TRequestPtr&)>& Taken);
  int Count(const TRequestChoice& Chosen) const;

 private:
  std::deque<TRequestPtr> FOthers;
  std::deque<TRequestPtr> FViews;
};

// Every entry point (a Post, a ready socket, a timer, an abort, a session's end) changes the
// state, then resumes the awaiters of the requests that ended, and touches nothing of the pool
// after: a resumed coroutine may post again, abort, or destroy its session and the pool it
// owns.
struct THttpPool::TImpl {
  explicit TImpl(int GivenLimit);
  ~TImpl();
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  void Enqueue(const TRequestPtr& Request);
  // Starts waiting requests while the pool has room, each only while its session has.
  void StartWaiting();
  // Ends the running and waiting requests that Chosen picks, as aborted.
  void Abort(const TRequestChoice& Chosen);
  // The last call of every entry point.
  void ResumeFinished();

  int Limit;
  int Most = 0;
  CURLM* Multi = nullptr;
  TWaitingRequests Waiting;
  QHash<CURL*, TRequestPtr> Transfers;
  std::vector<TRequestPtr> Finished;
  TSocketWatch Sockets;
  QTimer CurlTimer;
  QTimer IdleTimer;  // at the earliest idle deadline of the running transfers

 private:
  void Complete(const TRequestPtr& Request, THttpResult Result);
  TRequestPtr Remove(CURL* Handle);
  // Hands libcurl what happened on the sockets of one batch, then collects the transfers that
  // ended.
  void Act(std::span<const TSocketWatch::TReady> Ready);
  void Drive(curl_socket_t Socket, int Events);
  // A transfer that has received nothing for the idle limit ends as the blocking client's
  // does when its progress callback gives up.
  void EndIdle();
  void ArmIdleTimer();
  // Ends the running transfers that Chosen picks, as Outcome.
  void EndRunning(const TRequestChoice& Chosen, THttpResult::TOutcome Outcome);
  // libcurl asks not to be called back from here: the timer does it from the event loop.
  static int OnTimerChange(CURLM*, long Milliseconds, void* Self);
};
