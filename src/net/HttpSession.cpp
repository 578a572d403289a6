// THttpSession: libcurl's multi interface driven by Qt's event loop, several transfers at once.
#include "net/HttpSession.h"

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <deque>
#include <functional>
#include <vector>

#include "net/HttpTransfer.h"

using namespace std::chrono_literals;

namespace {

struct TRequest {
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

// Holds no owner: GCC 12 destroys a braced temporary of a co_await expression twice.
struct TRequestAwaiter {
  TRequest* Request;
  bool await_ready() const noexcept { return Request->Done; }
  void await_suspend(std::coroutine_handle<> Waiter) noexcept { Request->Waiter = Waiter; }
  void await_resume() const noexcept {}
};

// The requests not yet running, in the order they go out: those that hold up others first,
// then the view pages.
class TWaitingRequests {
 public:
  void Push(TRequestPtr Request) {
    (Request->Place.View ? FViews : FOthers).push_back(std::move(Request));
  }
  bool Empty() const { return FOthers.empty() && FViews.empty(); }
  qsizetype Size() const { return static_cast<qsizetype>(FOthers.size() + FViews.size()); }
  TRequestPtr Pop() {
    std::deque<TRequestPtr>& From = FOthers.empty() ? FViews : FOthers;
    TRequestPtr Request = std::move(From.front());
    From.pop_front();
    return Request;
  }
  // Takes out the requests Chosen picks, each handed to Taken.
  template <typename TChosen, typename TTaken>
  void TakeOut(TChosen Chosen, TTaken Taken) {
    for (std::deque<TRequestPtr>* Waiting : {&FOthers, &FViews}) {
      std::erase_if(*Waiting, [&](const TRequestPtr& Request) {
        if (!Chosen(*Request)) return false;
        Taken(Request);
        return true;
      });
    }
  }

 private:
  std::deque<TRequestPtr> FOthers;
  std::deque<TRequestPtr> FViews;
};

// The sockets libcurl asks to be watched, each with a notifier for reading and one for writing
// (children of Owner), and what is done when one is ready.
class TSocketWatch {
 public:
  using TReady = std::function<void(curl_socket_t Socket, int Events)>;
  TSocketWatch(QObject* Owner, TReady Ready) : FOwner(Owner), FReady(std::move(Ready)) {}

  // libcurl's socket callback, with the watch as its data.
  static int OnSocketChange(CURL*, curl_socket_t Socket, int What, void* Self, void*);

 private:
  struct TNotifiers {
    QSocketNotifier* Read = nullptr;
    QSocketNotifier* Write = nullptr;
  };
  QSocketNotifier* Watch(curl_socket_t Socket, QSocketNotifier::Type Type, int Events);

  QObject* FOwner;
  TReady FReady;
  QHash<curl_socket_t, TNotifiers> FSockets;
};

int TSocketWatch::OnSocketChange(CURL*, curl_socket_t Socket, int What, void* Self, void*) {
  auto* Watch = static_cast<TSocketWatch*>(Self);
  if (What == CURL_POLL_REMOVE) {
    const auto Found = Watch->FSockets.constFind(Socket);
    if (Found != Watch->FSockets.cend()) {
      // Possibly inside the notifier's own signal, so it goes later; disabled, it no longer
      // watches a descriptor that libcurl is about to close.
      for (QSocketNotifier* Notifier : {Found->Read, Found->Write}) {
        Notifier->setEnabled(false);
        Notifier->deleteLater();
      }
      Watch->FSockets.erase(Found);
    }
    return 0;
  }
  TNotifiers& Entry = Watch->FSockets[Socket];
  if (Entry.Read == nullptr) {
    Entry.Read = Watch->Watch(Socket, QSocketNotifier::Read, CURL_CSELECT_IN);
    Entry.Write = Watch->Watch(Socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
  }
  Entry.Read->setEnabled((What & CURL_POLL_IN) != 0);
  Entry.Write->setEnabled((What & CURL_POLL_OUT) != 0);
  return 0;
}

QSocketNotifier* TSocketWatch::Watch(curl_socket_t Socket, QSocketNotifier::Type Type, int Events) {
  auto* Notifier = new QSocketNotifier(static_cast<qintptr>(Socket), Type, FOwner);
  Notifier->setEnabled(false);
  QObject::connect(Notifier, &QSocketNotifier::activated, FOwner,
                   [this, Socket, Events] { FReady(Socket, Events); });
  return Notifier;
}

THttpResult AbortedResult() {
  THttpResult Result;
  Result.Outcome = THttpResult::Aborted;
  return Result;
}

}  // namespace

// Every entry point (a Post, an event, AbortAll, the destructor) changes the state, then
// resumes the awaiters of the requests that ended, and touches nothing of the session after:
// a resumed coroutine may post again, abort, or destroy the session.
struct THttpSession::TImpl {
  TImpl(THttpSession* GivenOwner, THttpLimits GivenLimits, int GivenLimit);
  ~TImpl();
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  void Enqueue(const TRequestPtr& Request);
  // Starts waiting requests while there is room for them.
  void StartWaiting();
  // Hands libcurl what happened on Socket and collects the transfers that ended.
  void Act(curl_socket_t Socket, int Events);
  // Ends the running and waiting requests that Chosen picks.
  template <typename TChosen>
  void Abort(TChosen Chosen);
  // The last call of every entry point.
  void ResumeFinished();

  THttpSession* Owner;
  THttpLimits Limits;
  int Limit;
  // The transfers are gone before the store they are attached to.
  TCookieJar Jar;
  CURLM* Multi = nullptr;
  TWaitingRequests Waiting;
  QHash<CURL*, TRequestPtr> Transfers;
  std::vector<TRequestPtr> Finished;
  TSocketWatch Sockets;
  QTimer CurlTimer;
  QTimer IdleTimer;  // at the earliest idle deadline of the running transfers
  int Most = 0;
  int Sent = 0;
  bool Closing = false;

 private:
  void Complete(const TRequestPtr& Request, THttpResult Result);
  TRequestPtr Remove(CURL* Handle);
  // A transfer that has received nothing for the idle limit ends as the blocking client's
  // does when its progress callback gives up.
  void EndIdle();
  void ArmIdleTimer();
  // Ends the running transfers that Chosen picks, as Outcome.
  template <typename TChosen>
  void EndRunning(TChosen Chosen, THttpResult::TOutcome Outcome);
  // libcurl asks not to be called back from here: the timer does it from the event loop.
  static int OnTimerChange(CURLM*, long Milliseconds, void* Self);
};

THttpSession::TImpl::TImpl(THttpSession* GivenOwner, THttpLimits GivenLimits, int GivenLimit)
    : Owner(GivenOwner),
      Limits(GivenLimits),
      Limit(std::max(1, GivenLimit)),
      Sockets(GivenOwner, [this](curl_socket_t Socket, int Events) {
        Act(Socket, Events);
        ResumeFinished();
      }) {
  CurlTimer.setSingleShot(true);
  IdleTimer.setSingleShot(true);
  QObject::connect(&CurlTimer, &QTimer::timeout, Owner, [this] {
    Act(CURL_SOCKET_TIMEOUT, 0);
    ResumeFinished();
  });
  QObject::connect(&IdleTimer, &QTimer::timeout, Owner, [this] {
    EndIdle();
    ResumeFinished();
  });
  Multi = curl_multi_init();
  if (Multi != nullptr &&
      (curl_multi_setopt(Multi, CURLMOPT_SOCKETFUNCTION, &TSocketWatch::OnSocketChange) !=
           CURLM_OK ||
       curl_multi_setopt(Multi, CURLMOPT_SOCKETDATA, &Sockets) != CURLM_OK ||
       curl_multi_setopt(Multi, CURLMOPT_TIMERFUNCTION, &TImpl::OnTimerChange) != CURLM_OK ||
       curl_multi_setopt(Multi, CURLMOPT_TIMERDATA, this) != CURLM_OK)) {
    curl_multi_cleanup(Multi);
    Multi = nullptr;
  }
}

THttpSession::TImpl::~TImpl() {
  if (Multi != nullptr) curl_multi_cleanup(Multi);
  // The notifiers are the owner's children and go with it.
}

void THttpSession::TImpl::Complete(const TRequestPtr& Request, THttpResult Result) {
  Request->Result = std::move(Result);
  Request->Transfer.reset();
  Request->Done = true;
  Finished.push_back(Request);
}

void THttpSession::TImpl::Enqueue(const TRequestPtr& Request) {
  if (Closing) {
    Complete(Request, AbortedResult());
  } else {
    Waiting.Push(Request);
    StartWaiting();
  }
}

void THttpSession::TImpl::StartWaiting() {
  while (static_cast<int>(Transfers.size()) < Limit && !Waiting.Empty()) {
    TRequestPtr Request = Waiting.Pop();
    Request->Transfer = std::make_unique<THttpTransfer>(Limits, Jar, Request->LastStatus);
    THttpTransfer& Transfer = *Request->Transfer;
    if (Multi == nullptr || !Transfer.Prepare(Request->Url, Request->Body, Request->Referer) ||
        curl_multi_add_handle(Multi, Transfer.Handle()) != CURLM_OK) {
      Complete(Request, Transfer.Unfinished(THttpResult::NotSent));
      continue;
    }
    Transfers.insert(Transfer.Handle(), Request);
    ++Sent;
    Most = std::max(Most, static_cast<int>(Transfers.size()));
  }
  ArmIdleTimer();
}

// Takes a running transfer out of libcurl's hands. libcurl refuses only a handle it does not
// hold, or a call from inside its own callbacks, which this session never makes: there is
// nothing to undo, and the handle's cleanup would detach it all the same.
TRequestPtr THttpSession::TImpl::Remove(CURL* Handle) {
  TRequestPtr Request = Transfers.take(Handle);
  const CURLMcode Removed = curl_multi_remove_handle(Multi, Handle);
  Q_ASSERT(Removed == CURLM_OK);
  return Request;
}

void THttpSession::TImpl::Act(curl_socket_t Socket, int Events) {
  int Left = 0;
  // libcurl could not drive its transfers (out of memory, say): none of them is answered.
  if (curl_multi_socket_action(Multi, Socket, Events, &Left) != CURLM_OK)
    EndRunning([](const TRequest&) { return true; }, THttpResult::NoAnswer);
  int Queued = 0;
  while (CURLMsg* Message = curl_multi_info_read(Multi, &Queued)) {
    if (Message->msg != CURLMSG_DONE) continue;
    CURL* Handle = Message->easy_handle;
    const CURLcode Code = Message->data.result;
    TRequestPtr Request = Remove(Handle);
    if (Request) Complete(Request, Request->Transfer->Finish(Code));
  }
  StartWaiting();
}

void THttpSession::TImpl::EndIdle() {
  const THttpClock::time_point Now = THttpClock::now();
  std::vector<CURL*> Idle;
  for (auto It = Transfers.cbegin(); It != Transfers.cend(); ++It)
    if (It.value()->Transfer->Idle(Now)) Idle.push_back(It.key());
  for (CURL* Handle : Idle) {
    TRequestPtr Request = Remove(Handle);
    Complete(Request, Request->Transfer->Finish(CURLE_ABORTED_BY_CALLBACK));
  }
  StartWaiting();
}

void THttpSession::TImpl::ArmIdleTimer() {
  if (Transfers.isEmpty()) {
    IdleTimer.stop();
    return;
  }
  THttpClock::time_point Earliest = THttpClock::time_point::max();
  for (const TRequestPtr& Request : std::as_const(Transfers))
    Earliest = std::min(Earliest, Request->Transfer->IdleDeadline());
  const auto Wait =
      std::chrono::ceil<std::chrono::milliseconds>(Earliest - THttpClock::now()) + 1ms;
  IdleTimer.start(std::max(Wait, std::chrono::milliseconds(0)));
}

template <typename TChosen>
void THttpSession::TImpl::EndRunning(TChosen Chosen, THttpResult::TOutcome Outcome) {
  std::vector<CURL*> Running;
  for (auto It = Transfers.cbegin(); It != Transfers.cend(); ++It)
    if (Chosen(*It.value())) Running.push_back(It.key());
  for (CURL* Handle : Running) {
    TRequestPtr Request = Remove(Handle);
    Complete(Request, Request->Transfer->Unfinished(Outcome));
  }
}

template <typename TChosen>
void THttpSession::TImpl::Abort(TChosen Chosen) {
  EndRunning(Chosen, THttpResult::Aborted);
  Waiting.TakeOut(Chosen,
                  [this](const TRequestPtr& Request) { Complete(Request, AbortedResult()); });
  // What was given up makes room for what waits behind it.
  StartWaiting();
}

void THttpSession::TImpl::ResumeFinished() {
  std::vector<TRequestPtr> Ended = std::move(Finished);
  Finished.clear();
  for (const TRequestPtr& Request : Ended)
    if (Request->Waiter) std::exchange(Request->Waiter, {}).resume();
}

int THttpSession::TImpl::OnTimerChange(CURLM*, long Milliseconds, void* Self) {
  auto* Impl = static_cast<TImpl*>(Self);
  if (Milliseconds < 0) {
    Impl->CurlTimer.stop();
  } else {
    Impl->CurlTimer.start(static_cast<int>(Milliseconds));
  }
  return 0;
}

THttpSession::THttpSession(THttpLimits Limits, int MaxRunning, QObject* Parent)
    : QObject(Parent), FImpl(std::make_unique<TImpl>(this, Limits, MaxRunning)) {}

THttpSession::~THttpSession() {
  FImpl->Closing = true;
  AbortAll();
}

QCoro::Task<THttpResult> THttpSession::Post(QString Url, QByteArray Body, QString Referer,
                                            TQueuePlace Place) {
  auto Request = std::make_shared<TRequest>();
  Request->Url = std::move(Url);
  Request->Body = std::move(Body);
  Request->Referer = std::move(Referer);
  Request->Place = Place;
  FImpl->Enqueue(Request);
  FImpl->ResumeFinished();
  TRequestAwaiter Awaiter{Request.get()};
  co_await Awaiter;
  co_return std::move(Request->Result);
}

void THttpSession::AbortAll() {
  FImpl->Abort([](const TRequest&) { return true; });
  FImpl->ResumeFinished();
}

void THttpSession::AbortGroup(int Group) {
  FImpl->Abort([Group](const TRequest& Request) { return Request.Place.Group == Group; });
  FImpl->ResumeFinished();
}

void THttpSession::SetMaxRunning(int MaxRunning) {
  FImpl->Limit = std::max(1, MaxRunning);
  FImpl->StartWaiting();
  FImpl->ResumeFinished();
}

int THttpSession::MaxRunning() const { return FImpl->Limit; }
int THttpSession::Running() const { return static_cast<int>(FImpl->Transfers.size()); }
int THttpSession::Waiting() const { return static_cast<int>(FImpl->Waiting.Size()); }
int THttpSession::MostRunningAtOnce() const { return FImpl->Most; }
int THttpSession::Sent() const { return FImpl->Sent; }
