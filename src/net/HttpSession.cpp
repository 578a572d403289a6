// THttpSession: the requests of one scan, with its cookies and groups, on a pool of transfers.
#include "net/HttpSession.h"

#include <coroutine>

#include "net/HttpRequests.h"

namespace {

// Holds no owner: GCC 12 destroys a braced temporary of a co_await expression twice.
struct TRequestAwaiter {
  TRequest* Request;
  bool await_ready() const noexcept { return Request->Done; }
  void await_suspend(std::coroutine_handle<> Waiter) noexcept { Request->Waiter = Waiter; }
  void await_resume() const noexcept {}
};

}  // namespace

struct THttpSession::TImpl {
  TImpl(std::unique_ptr<THttpPool> Own, THttpPool::TImpl& GivenPool, THttpLimits Limits, int Limit)
      : OwnPool(std::move(Own)), Pool(GivenPool), Share(Limits, Limit) {}

  // The session's requests, running or waiting.
  TRequestChoice Own() const {
    return [Mine = &Share](const TRequest& Request) { return Request.Session == Mine; };
  }

  // Goes last, after every request of the session.
  std::unique_ptr<THttpPool> OwnPool;
  THttpPool::TImpl& Pool;
  TSessionShare Share;
};

THttpSession::THttpSession(THttpLimits Limits, int MaxRunning, QObject* Parent) : QObject(Parent) {
  auto Own = std::make_unique<THttpPool>(MaxRunning);
  THttpPool::TImpl& Pool = *Own->FImpl;
  FImpl = std::make_unique<TImpl>(std::move(Own), Pool, Limits, MaxRunning);
}

THttpSession::THttpSession(THttpPool& Pool, THttpLimits Limits, int MaxRunning, QObject* Parent)
    : QObject(Parent), FImpl(std::make_unique<TImpl>(nullptr, *Pool.FImpl, Limits, MaxRunning)) {}

THttpSession::~THttpSession() {
  FImpl->Share.Closing = true;
  AbortAll();
}

QCoro::Task<THttpResult> THttpSession::Post(QString Url, QByteArray Body, QString Referer,
                                            TQueuePlace Place) {
  auto Request = std::make_shared<TRequest>();
  Request->Session = &FImpl->Share;
  Request->Url = std::move(Url);
  Request->Body = std::move(Body);
  Request->Referer = std::move(Referer);
  Request->Place = Place;
  THttpPool::TImpl& Pool = FImpl->Pool;
  Pool.Enqueue(Request);
  Pool.ResumeFinished();
  TRequestAwaiter Awaiter{Request.get()};
  co_await Awaiter;
  co_return std::move(Request->Result);
}

void THttpSession::AbortAll() {
  FImpl->Pool.Abort(FImpl->Own());
  FImpl->Pool.ResumeFinished();
}

void THttpSession::AbortGroup(int Group) {
  FImpl->Pool.Abort([Mine = FImpl->Own(), Group](const TRequest& Request) {
    return Mine(Request) && Request.Place.Group == Group;
  });
  FImpl->Pool.ResumeFinished();
}

void THttpSession::SetMaxRunning(int MaxRunning) {
  FImpl->Share.Limit = std::max(1, MaxRunning);
  // A pool of its own is the session's alone: its budget is the session's.
  if (FImpl->OwnPool) FImpl->Pool.Limit = FImpl->Share.Limit;
  FImpl->Pool.StartWaiting();
  FImpl->Pool.ResumeFinished();
}

int THttpSession::MaxRunning() const { return FImpl->Share.Limit; }
int THttpSession::Running() const { return FImpl->Share.Running; }
int THttpSession::Waiting() const { return FImpl->Pool.Waiting.Count(FImpl->Own()); }
int THttpSession::MostRunningAtOnce() const { return FImpl->Share.Most; }
int THttpSession::Sent() const { return FImpl->Share.Sent; }
