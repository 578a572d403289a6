// THttpPool: the transfers of several sessions in one libcurl multi handle, driven by Qt's
// event loop, within one budget.
#include "net/HttpPool.h"

#include <algorithm>

#include "net/HttpRequests.h"

using namespace std::chrono_literals;

namespace {

THttpResult AbortedResult() {
  THttpResult Result;
  Result.Outcome = THttpResult::Aborted;
  return Result;
}

}  // namespace

TSessionShare::TSessionShare(THttpLimits GivenLimits, int GivenLimit)
    : Limits(GivenLimits), Limit(std::max(1, GivenLimit)) {}

void TWaitingRequests::Push(TRequestPtr Request) {
  (Request->Place.View ? FViews : FOthers).push_back(std::move(Request));
}

TRequestPtr TWaitingRequests::TakeFirst(const TRequestChoice& Ready) {
  for (std::deque<TRequestPtr>* Waiting : {&FOthers, &FViews}) {
    const auto Found = std::find_if(Waiting->begin(), Waiting->end(),
                                    [&](const TRequestPtr& Request) { return Ready(*Request); });
    if (Found == Waiting->end()) continue;
    TRequestPtr Request = std::move(*Found);
    Waiting->erase(Found);
    return Request;
  }
  return nullptr;
}

void TWaitingRequests::TakeOut(const TRequestChoice& Chosen,
                               const std::function<void(const TRequestPtr&)>& Taken) {
  for (std::deque<TRequestPtr>* Waiting : {&FOthers, &FViews}) {
    std::erase_if(*Waiting, [&](const TRequestPtr& Request) {
      if (!Chosen(*Request)) return false;
      Taken(Request);
      return true;
    });
  }
}

int TWaitingRequests::Count(const TRequestChoice& Chosen) const {
  const auto In = [&](const std::deque<TRequestPtr>& Waiting) {
    return static_cast<int>(std::count_if(Waiting.begin(), Waiting.end(),
                                          [&](const TRequestPtr& R) { return Chosen(*R); }));
  };
  return In(FOthers) + In(FViews);
}

THttpPool::TImpl::TImpl(int GivenLimit)
    : Limit(std::max(1, GivenLimit)), Sockets([this](std::span<const TSocketWatch::TReady> Ready) {
        Act(Ready);
        ResumeFinished();
      }) {
  CurlTimer.setSingleShot(true);
  IdleTimer.setSingleShot(true);
  QObject::connect(&CurlTimer, &QTimer::timeout, &CurlTimer, [this] {
    Drive(CURL_SOCKET_TIMEOUT, 0);
    StartWaiting();
    ResumeFinished();
  });
  QObject::connect(&IdleTimer, &QTimer::timeout, &IdleTimer, [this] {
    EndIdle();
    ResumeFinished();
  });
  Multi = Sockets.Ok() ? curl_multi_init() : nullptr;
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

THttpPool::TImpl::~TImpl() {
  // Every session made on the pool is gone, and its transfers with it.
  if (Multi != nullptr) curl_multi_cleanup(Multi);
}

void THttpPool::TImpl::Complete(const TRequestPtr& Request, THttpResult Result) {
  Request->Result = std::move(Result);
  Request->Transfer.reset();
  Request->Done = true;
  Finished.push_back(Request);
}

void THttpPool::TImpl::Enqueue(const TRequestPtr& Request) {
  if (Request->Session->Closing) {
    Complete(Request, AbortedResult());
  } else {
    Waiting.Push(Request);
    StartWaiting();
  }
}

void THttpPool::TImpl::StartWaiting() {
  while (static_cast<int>(Transfers.size()) < Limit) {
    TRequestPtr Request = Waiting.TakeFirst(
        [](const TRequest& Waiting) { return Waiting.Session->Running < Waiting.Session->Limit; });
    if (!Request) break;
    TSessionShare& Session = *Request->Session;
    Request->Transfer =
        std::make_unique<THttpTransfer>(Session.Limits, Session.Jar, Request->LastStatus);
    THttpTransfer& Transfer = *Request->Transfer;
    if (Multi == nullptr || !Transfer.Prepare(Request->Url, Request->Body, Request->Referer) ||
        curl_multi_add_handle(Multi, Transfer.Handle()) != CURLM_OK) {
      Complete(Request, Transfer.Unfinished(THttpResult::NotSent));
      continue;
    }
    Transfers.insert(Transfer.Handle(), Request);
    ++Session.Sent;
    Session.Most = std::max(Session.Most, ++Session.Running);
    Most = std::max(Most, static_cast<int>(Transfers.size()));
  }
  ArmIdleTimer();
}

// Takes a running transfer out of libcurl's hands. libcurl refuses only a handle it does not
// hold, or a call from inside its own callbacks, which this pool never makes: there is nothing
// to undo, and the handle's cleanup would detach it all the same.
TRequestPtr THttpPool::TImpl::Remove(CURL* Handle) {
  TRequestPtr Request = Transfers.take(Handle);
  const CURLMcode Removed = curl_multi_remove_handle(Multi, Handle);
  Q_ASSERT(Removed == CURLM_OK);
  if (Request) --Request->Session->Running;
  return Request;
}

void THttpPool::TImpl::Act(std::span<const TSocketWatch::TReady> Ready) {
  for (const TSocketWatch::TReady& Socket : Ready) Drive(Socket.Socket, Socket.Events);
  StartWaiting();
}

void THttpPool::TImpl::Drive(curl_socket_t Socket, int Events) {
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
}

void THttpPool::TImpl::EndIdle() {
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

void THttpPool::TImpl::ArmIdleTimer() {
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

void THttpPool::TImpl::EndRunning(const TRequestChoice& Chosen, THttpResult::TOutcome Outcome) {
  std::vector<CURL*> Running;
  for (auto It = Transfers.cbegin(); It != Transfers.cend(); ++It)
    if (Chosen(*It.value())) Running.push_back(It.key());
  for (CURL* Handle : Running) {
    TRequestPtr Request = Remove(Handle);
    Complete(Request, Request->Transfer->Unfinished(Outcome));
  }
}

void THttpPool::TImpl::Abort(const TRequestChoice& Chosen) {
  EndRunning(Chosen, THttpResult::Aborted);
  Waiting.TakeOut(Chosen,
                  [this](const TRequestPtr& Request) { Complete(Request, AbortedResult()); });
  // What was given up makes room for what waits behind it.
  StartWaiting();
}

void THttpPool::TImpl::ResumeFinished() {
  std::vector<TRequestPtr> Ended = std::move(Finished);
  Finished.clear();
  for (const TRequestPtr& Request : Ended)
    if (Request->Waiter) std::exchange(Request->Waiter, {}).resume();
}

int THttpPool::TImpl::OnTimerChange(CURLM*, long Milliseconds, void* Self) {
  auto* Impl = static_cast<TImpl*>(Self);
  if (Milliseconds < 0) {
    Impl->CurlTimer.stop();
  } else {
    Impl->CurlTimer.start(static_cast<int>(Milliseconds));
  }
  return 0;
}

THttpPool::THttpPool(int MaxRunning) : FImpl(std::make_unique<TImpl>(MaxRunning)) {}

THttpPool::~THttpPool() = default;

void THttpPool::SetMaxRunning(int MaxRunning) {
  FImpl->Limit = std::max(1, MaxRunning);
  FImpl->StartWaiting();
  FImpl->ResumeFinished();
}

int THttpPool::MaxRunning() const { return FImpl->Limit; }
int THttpPool::Running() const { return static_cast<int>(FImpl->Transfers.size()); }
int THttpPool::MostRunningAtOnce() const { return FImpl->Most; }
