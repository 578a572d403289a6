// TSocketWatch: libcurl's sockets watched by the event loop, their ready events handed over in
// batches.
#include "net/SocketWatch.h"

#include <QObject>
#include <QSocketNotifier>

#ifdef __linux__
#include <errno.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <QSet>
#else
#include <QHash>
#endif

#ifdef __linux__

// The sockets stand in one epoll set, and the event loop watches the set's one descriptor with
// one notifier for the watch's whole life. A notifier per socket costs a wake-up of the event
// loop each time it is made, enabled, disabled or deleted (GLib's loop signals itself at every
// change of its list of descriptors), several for every connection; a change of the set is an
// epoll_ctl that the loop never sees, and one turn of the loop takes every socket that is
// ready.
struct TSocketWatch::TImpl {
  explicit TImpl(THandler GivenHandler);
  ~TImpl();
  TImpl(const TImpl&) = delete;
  TImpl& operator=(const TImpl&) = delete;

  bool Ok() const { return Set >= 0; }
  int Change(curl_socket_t Socket, int What);
  void Drain();

  static constexpr int BatchSize = 64;
  THandler Handler;
  int Set;
  std::unique_ptr<QSocketNotifier> SetReady;
  QSet<curl_socket_t> Watched;
};

TSocketWatch::TImpl::TImpl(THandler GivenHandler)
    : Handler(std::move(GivenHandler)), Set(epoll_create1(EPOLL_CLOEXEC)) {
  if (Set < 0) return;
  SetReady = std::make_unique<QSocketNotifier>(static_cast<qintptr>(Set), QSocketNotifier::Read);
  QObject::connect(SetReady.get(), &QSocketNotifier::activated, SetReady.get(),
                   [this] { Drain(); });
}

TSocketWatch::TImpl::~TImpl() {
  // The notifier goes before the descriptor it watches.
  SetReady.reset();
  if (Set >= 0) close(Set);
}

int TSocketWatch::TImpl::Change(curl_socket_t Socket, int What) {
  if (What == CURL_POLL_REMOVE) {
    // libcurl says so before it closes the socket, while the set still holds it.
    if (Watched.remove(Socket)) epoll_ctl(Set, EPOLL_CTL_DEL, Socket, nullptr);
    return 0;
  }
  epoll_event Event{};
  Event.events =
      ((What & CURL_POLL_IN) != 0 ? EPOLLIN : 0u) | ((What & CURL_POLL_OUT) != 0 ? EPOLLOUT : 0u);
  Event.data.fd = Socket;
  int Operation = Watched.contains(Socket) ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (epoll_ctl(Set, Operation, Socket, &Event) != 0) {
    // A descriptor closed without a word leaves the set by itself, and its number may come back
    // as a new socket: the set, not our list, says whether it is in.
    if (errno != ENOENT && errno != EEXIST) return -1;
    Operation = errno == ENOENT ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    // libcurl then ends every transfer of the multi handle as failed.
    if (epoll_ctl(Set, Operation, Socket, &Event) != 0) return -1;
  }
  Watched.insert(Socket);
  return 0;
}

void TSocketWatch::TImpl::Drain() {
  epoll_event Events[BatchSize];
  int Count;
  do {
    Count = epoll_wait(Set, Events, BatchSize, 0);
  } while (Count < 0 && errno == EINTR);
  if (Count <= 0) return;
  // What did not fit stays ready, and the set's descriptor with it, for the loop's next turn.
  TReady Batch[BatchSize];
  for (int I = 0; I < Count; ++I) {
    const uint32_t Bits = Events[I].events;
    // A hang-up is read as the end of the answer, as a socket's own notifier reports it.
    Batch[I] = {Events[I].data.fd, ((Bits & (EPOLLIN | EPOLLHUP)) != 0 ? CURL_CSELECT_IN : 0) |
                                       ((Bits & EPOLLOUT) != 0 ? CURL_CSELECT_OUT : 0) |
                                       ((Bits & EPOLLERR) != 0 ? CURL_CSELECT_ERR : 0)};
  }
  Handler(std::span<const TReady>(Batch, static_cast<size_t>(Count)));
}

#else

// Elsewhere each socket has a notifier for reading and one for writing, and a batch is one
// socket's event: the event loops of those systems do not wake themselves for a change of
// what they watch.
struct TSocketWatch::TImpl {
  explicit TImpl(THandler GivenHandler) : Handler(std::move(GivenHandler)) {}

  bool Ok() const { return true; }
  int Change(curl_socket_t Socket, int What);

  struct TNotifiers {
    QSocketNotifier* Read = nullptr;
    QSocketNotifier* Write = nullptr;
  };
  QSocketNotifier* Watch(curl_socket_t Socket, QSocketNotifier::Type Type, int Events);

  THandler Handler;
  QObject Owner;  // of the notifiers
  QHash<curl_socket_t, TNotifiers> Sockets;
};

int TSocketWatch::TImpl::Change(curl_socket_t Socket, int What) {
  if (What == CURL_POLL_REMOVE) {
    const auto Found = Sockets.constFind(Socket);
    if (Found != Sockets.cend()) {
      // Possibly inside the notifier's own signal, so it goes later; disabled, it no longer
      // watches a descriptor that libcurl is about to close.
      for (QSocketNotifier* Notifier : {Found->Read, Found->Write}) {
        Notifier->setEnabled(false);
        Notifier->deleteLater();
      }
      Sockets.erase(Found);
    }
    return 0;
  }
  TNotifiers& Entry = Sockets[Socket];
  if (Entry.Read == nullptr) {
    Entry.Read = Watch(Socket, QSocketNotifier::Read, CURL_CSELECT_IN);
    Entry.Write = Watch(Socket, QSocketNotifier::Write, CURL_CSELECT_OUT);
  }
  Entry.Read->setEnabled((What & CURL_POLL_IN) != 0);
  Entry.Write->setEnabled((What & CURL_POLL_OUT) != 0);
  return 0;
}

QSocketNotifier* TSocketWatch::TImpl::Watch(curl_socket_t Socket, QSocketNotifier::Type Type,
                                            int Events) {
  auto* Notifier = new QSocketNotifier(static_cast<qintptr>(Socket), Type, &Owner);
  Notifier->setEnabled(false);
  QObject::connect(Notifier, &QSocketNotifier::activated, &Owner, [this, Socket, Events] {
    const TReady Ready[] = {{Socket, Events}};
    Handler(Ready);
  });
  return Notifier;
}

#endif

TSocketWatch::TSocketWatch(THandler Handler) : FImpl(std::make_unique<TImpl>(std::move(Handler))) {}

TSocketWatch::~TSocketWatch() = default;

bool TSocketWatch::Ok() const { return FImpl->Ok(); }

int TSocketWatch::OnSocketChange(CURL*, curl_socket_t Socket, int What, void* Self, void*) {
  return static_cast<TSocketWatch*>(Self)->FImpl->Change(Socket, What);
}
