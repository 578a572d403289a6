#include "net/HttpSession.h"

#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <coroutine>
#include <deque>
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

struct TSocket {
  QSocketNotifier* Read = nullptr;
  QSocketNotifier* Write = nullptr;
};

}  // namespace

// Every entry point (a Post, an event, AbortAll, the destructor) changes the state, then
// resumes the awaiters of the requests that ended, and touches nothing of the session after:
// a resumed coroutine may post again, abort, or destroy the session.
struct THttpSession::TImpl {
  THttpSession* Owner;
  THttpLimits Limits;
  int Limit;
  // The transfers are gone before the store they are attached to.
  TCookieJar Jar;
  CURLM* Multi = nullptr;
  std::deque<TRequestPtr> Queue;      // waiting requests that hold up others
  std::deque<TRequestPtr> ViewQueue;  // waiting view pages, served once Queue is empty
  QHash<CURL*, TRequestPtr> Transfers;
  std::vector<TRequestPtr> Finished;
  QHash<curl_socket_t, TSocket> Sockets;
  QTimer CurlTimer;
  QTimer IdleTimer;  // at the earliest idle deadline of the running transfers
  int Most = 0;
  int Sent = 0;
  bool Closing = false;

  TImpl(THttpSession* GivenOwner, THttpLimits GivenLimits, int GivenLimit)
      : Owner(GivenOwner), Limits(GivenLimits), Limit(std::max(1, GivenLimit)) {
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
        (curl_multi_setopt(Multi, CURLMOPT_SOCKETFUNCTION, &TImpl::OnSocketChange) != CURLM_OK ||
         curl_multi_setopt(Multi, CURLMOPT_SOCKETDATA, this) != CURLM_OK ||
         curl_multi_setopt(Multi, CURLMOPT_TIMERFUNCTION, &TImpl::OnTimerChange) != CURLM_OK ||
         curl_multi_setopt(Multi, CURLMOPT_TIMERDATA, this) != CURLM_OK)) {
      curl_multi_cleanup(Multi);
      Multi = nullptr;
    }
  }
  ~TImpl() {
    if (Multi != nullptr) curl_multi_cleanup(Multi);
    // The notifiers are the owner's children and go with it.
  }
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  static THttpResult Aborted() {
    THttpResult Result;
    Result.Outcome = THttpResult::Aborted;
    return Result;
  }

  void Complete(const TRequestPtr& Request, THttpResult Result) {
    Request->Result = std::move(Result);
    Request->Transfer.reset();
    Request->Done = true;
    Finished.push_back(Request);
  }

  void Enqueue(const TRequestPtr& Request) {
    if (Closing) {
      Complete(Request, Aborted());
    } else {
      (Request->Place.View ? ViewQueue : Queue).push_back(Request);
      StartWaiting();
    }
  }

  void StartWaiting() {
    while (static_cast<int>(Transfers.size()) < Limit && !(Queue.empty() && ViewQueue.empty())) {
      std::deque<TRequestPtr>& From = Queue.empty() ? ViewQueue : Queue;
      TRequestPtr Request = std::move(From.front());
      From.pop_front();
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
  TRequestPtr Remove(CURL* Handle) {
    TRequestPtr Request = Transfers.take(Handle);
    const CURLMcode Removed = curl_multi_remove_handle(Multi, Handle);
    Q_ASSERT(Removed == CURLM_OK);
    return Request;
  }

  void Act(curl_socket_t Socket, int Events) {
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

  // A transfer that has received nothing for the idle limit ends as the blocking client's
  // does when its progress callback gives up.
  void EndIdle() {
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

  void ArmIdleTimer() {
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

  // Ends the running transfers that Chosen picks, as Outcome.
  template <typename TChosen>
  void EndRunning(TChosen Chosen, THttpResult::TOutcome Outcome) {
    std::vector<CURL*> Running;
    for (auto It = Transfers.cbegin(); It != Transfers.cend(); ++It)
      if (Chosen(*It.value())) Running.push_back(It.key());
    for (CURL* Handle : Running) {
      TRequestPtr Request = Remove(Handle);
      Complete(Request, Request->Transfer->Unfinished(Outcome));
    }
  }

  // Ends the running and waiting requests that Chosen picks.
  template <typename TChosen>
  void Abort(TChosen Chosen) {
    EndRunning(Chosen, THttpResult::Aborted);
    for (std::deque<TRequestPtr>* Waiting : {&Queue, &ViewQueue}) {
      std::erase_if(*Waiting, [&](const TRequestPtr& Request) {
        if (!Chosen(*Request)) return false;
        Complete(Request, Aborted());
        return true;
      });
    }
    // What was given up makes room for what waits behind it.
    StartWaiting();
  }

  // The last call of every entry point.
  void ResumeFinished() {
    std::vector<TRequestPtr> Ended = std::move(Finished);
    Finished.clear();
    for (const TRequestPtr& Request : Ended)
      if (Request->Waiter) std::exchange(Request->Waiter, {}).resume();
  }

  static int OnSocketChange(CURL*, curl_socket_t Socket, int What, void* Self, void*) {
    auto* Impl = static_cast<TImpl*>(Self);
    if (What == CURL_POLL_REMOVE) {
      const auto Found = Impl->Sockets.constFind(Socket);
      if (Found != Impl->Sockets.cend()) {
        // Possibly inside the notifier's own signal, so it goes later; disabled, it no longer
        // watches a descriptor that libcurl is about to close.
        for (QSocketNotifier* Notifier : {Found->Read, Found->Write}) {
          Notifier->setEnabled(false);
          Notifier->deleteLater();
        }
        Impl->Sockets.erase(Found);
      }
      return 0;
    }
    TSocket& Entry = Impl->Sockets[Socket];
    if (Entry.Read == nullptr) {
      Entry.Read = Impl->Watch(Socket, QSocketNotifier::Read, CURL_CSELECT_IN);
      Entry.Write = Impl->Watch(Socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
    }
    Entry.Read->setEnabled((What & CURL_POLL_IN) != 0);
    Entry.Write->setEnabled((What & CURL_POLL_OUT) != 0);
    return 0;
  }

  QSocketNotifier* Watch(curl_socket_t Socket, QSocketNotifier::Type Type, int Events) {
    auto* Notifier = new QSocketNotifier(static_cast<qintptr>(Socket), Type, Owner);
    Notifier->setEnabled(false);
    QObject::connect(Notifier, &QSocketNotifier::activated, Owner, [this, Socket, Events] {
      Act(Socket, Events);
      ResumeFinished();
    });
    return Notifier;
  }

  // libcurl asks not to be called back from here: the timer does it from the event loop.
  static int OnTimerChange(CURLM*, long Milliseconds, void* Self) {
    auto* Impl = static_cast<TImpl*>(Self);
    if (Milliseconds < 0) {
      Impl->CurlTimer.stop();
    } else {
      Impl->CurlTimer.start(static_cast<int>(Milliseconds));
    }
    return 0;
  }
};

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
int THttpSession::Waiting() const {
  return static_cast<int>(FImpl->Queue.size() + FImpl->ViewQueue.size());
}
int THttpSession::MostRunningAtOnce() const { return FImpl->Most; }
int THttpSession::Sent() const { return FImpl->Sent; }
