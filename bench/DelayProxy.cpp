// TDelayProxy: a TCP relay on loopback that holds back every byte, a slow link for benchmarks.
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

constexpr size_t MaxConnections = 64;
constexpr size_t ReadBytes = 64 * 1024;
constexpr size_t MaxHeldBytes = 4 * 1024 * 1024;  // in each direction of a connection
constexpr int AcceptsPerRound = 16;
constexpr int WritesPerRound = 64;
// The loop looks at the clock at least this often, whatever it waits for.
constexpr std::chrono::milliseconds LongestWait{100};

// The one owner of a socket or pipe end.
class TSocket {
 public:
  TSocket() = default;
  explicit TSocket(int Fd) : FFd(Fd) {}
  ~TSocket() {
    if (FFd >= 0) ::close(FFd);
  }
  TSocket(const TSocket&) = delete;
  TSocket& operator=(const TSocket&) = delete;
  TSocket& operator=(TSocket&& Other) noexcept {
    std::swap(FFd, Other.FFd);
    return *this;
  }
  int Fd() const { return FFd; }

 private:
  int FFd = -1;
};

bool WouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// Bytes read from one side, to be written to the other once Due; no bytes: the end of stream.
struct TChunk {
  TClock::time_point Due;
  std::string Bytes;
};

// One direction of a connection.
struct TDirection {
  std::deque<TChunk> Held;
  size_t HeldBytes = 0;
  size_t SentOfFirst = 0;
  bool SourceEnded = false;  // its end of stream has been read
  bool Delivered = false;    // and passed on: writing to the other side is shut down
  bool Blocked = false;      // the other side took less than was offered; wait until it is writable

  bool MayRead() const { return !SourceEnded && HeldBytes < MaxHeldBytes; }
  bool Due(TClock::time_point Now) const { return !Held.empty() && Held.front().Due <= Now; }

  // One read from From; false when the connection has failed.
  bool ReadFrom(int From, TClock::time_point Due, std::vector<char>& Buffer) {
    const ssize_t Got = ::recv(From, Buffer.data(), Buffer.size(), 0);
    if (Got < 0) return WouldBlock();
    if (Got == 0) SourceEnded = true;
    Held.push_back({Due, std::string(Buffer.data(), static_cast<size_t>(Got))});
    HeldBytes += static_cast<size_t>(Got);
    return true;
  }

  // Writes to To what is due by Now; false when the connection has failed.
  bool WriteDue(int To, TClock::time_point Now) {
    for (int Round = 0; Round < WritesPerRound && Due(Now); ++Round) {
      const std::string& Bytes = Held.front().Bytes;
      if (Bytes.empty()) {
        ::shutdown(To, SHUT_WR);
        Held.pop_front();
        Delivered = true;
        return true;
      }
      const ssize_t Sent =
          ::send(To, Bytes.data() + SentOfFirst, Bytes.size() - SentOfFirst, MSG_NOSIGNAL);
      if (Sent < 0) {
        Blocked = WouldBlock();
        return Blocked;
      }
      SentOfFirst += static_cast<size_t>(Sent);
      Blocked = SentOfFirst < Bytes.size();
      if (Blocked) return true;
      HeldBytes -= Bytes.size();
      SentOfFirst = 0;
      Held.pop_front();
    }
    return true;
  }
};

struct TConnection {
  TSocket Client;
  TSocket Server;
  bool Connecting = true;  // the connect to the target has not completed yet
  bool ClientOpen = true;  // counted among the open client connections
  bool Failed = false;
  TClock::time_point Accepted;
  TDirection Up;    // client to target
  TDirection Down;  // target to client

  bool Finished() const { return Failed || (Up.Delivered && Down.Delivered); }
};

short ClientEvents(const TConnection& C) {
  return static_cast<short>((C.Up.MayRead() ? POLLIN : 0) | (C.Down.Blocked ? POLLOUT : 0));
}

short ServerEvents(const TConnection& C) {
  if (C.Connecting) return POLLOUT;
  return static_cast<short>((C.Down.MayRead() ? POLLIN : 0) | (C.Up.Blocked ? POLLOUT : 0));
}

// A descriptor that is waited for with no events would still report a hang-up over and over.
pollfd Watch(int Fd, short Events) { return {Events != 0 ? Fd : -1, Events, 0}; }

}  // namespace

struct TDelayProxy::TImpl {
  quint16 TargetPort;
  std::chrono::milliseconds OneWay;
  TClock::time_point Deadline;
  TSocket Listener;
  TSocket WakeRead;
  TSocket WakeWrite;
  quint16 BoundPort = 0;
  bool Listening = false;
  std::atomic<int> Open{0};
  std::atomic<int> Most{0};
  mutable std::mutex SpansMutex;
  std::vector<std::pair<TClock::time_point, TClock::time_point>> Spans;
  // Whether no connection is in the relay, for WaitUntilIdle.
  std::mutex IdleMutex;
  std::condition_variable IdleChanged;
  bool Idle = true;
  std::thread Thread;

  TImpl(quint16 Target, std::chrono::milliseconds Delay, std::chrono::seconds Lifetime)
      : TargetPort(Target), OneWay(Delay), Deadline(TClock::now() + Lifetime) {}

  bool Listen();
  void Run();
  void Accept(std::list<TConnection>& Connections);
  void Serve(TConnection& C, short ClientReady, short ServerReady, std::vector<char>& Buffer);
  void Opened();
  void Closed(TConnection& C);
  void NoteIdle(bool Now);
};

bool TDelayProxy::TImpl::Listen() {
  int Pipe[2];
  if (::pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  WakeRead = TSocket(Pipe[0]);
  WakeWrite = TSocket(Pipe[1]);
  Listener = TSocket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (Listener.Fd() < 0) return false;
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Address.sin_port = 0;
  socklen_t Length = sizeof Address;
  if (::bind(Listener.Fd(), reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 ||
      ::listen(Listener.Fd(), static_cast<int>(MaxConnections)) != 0 ||
      ::getsockname(Listener.Fd(), reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
    return false;
  BoundPort = ntohs(Address.sin_port);
  Listening = true;
  return true;
}

void TDelayProxy::TImpl::Opened() {
  const int Now = ++Open;
  int Seen = Most.load();
  while (Now > Seen && !Most.compare_exchange_weak(Seen, Now)) {
  }
}

void TDelayProxy::TImpl::Closed(TConnection& C) {
  if (!C.ClientOpen) return;
  C.ClientOpen = false;
  --Open;
  const std::lock_guard Lock(SpansMutex);
  Spans.emplace_back(C.Accepted, TClock::now());
}

void TDelayProxy::TImpl::NoteIdle(bool Now) {
  {
    std::lock_guard Lock(IdleMutex);
    if (Idle == Now) return;
    Idle = Now;
  }
  IdleChanged.notify_all();
}

void TDelayProxy::TImpl::Accept(std::list<TConnection>& Connections) {
  for (int Round = 0; Round < AcceptsPerRound && Connections.size() < MaxConnections; ++Round) {
    TSocket Client(::accept4(Listener.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (Client.Fd() < 0) return;
    TConnection& C = Connections.emplace_back();
    C.Accepted = TClock::now();
    C.Client = std::move(Client);
    Opened();
    C.Server = TSocket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_in Target{};
    Target.sin_family = AF_INET;
    Target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Target.sin_port = htons(TargetPort);
    if (C.Server.Fd() < 0) {
      C.Failed = true;
    } else if (::connect(C.Server.Fd(), reinterpret_cast<sockaddr*>(&Target), sizeof Target) == 0) {
      C.Connecting = false;
    } else {
      C.Failed = errno != EINPROGRESS;
    }
  }
}

void TDelayProxy::TImpl::Serve(TConnection& C, short ClientReady, short ServerReady,
                               std::vector<char>& Buffer) {
  const TClock::time_point Now = TClock::now();
  const TClock::time_point Due = Now + OneWay;
  if (C.Connecting && ServerReady != 0) {
    int Error = 0;
    socklen_t Length = sizeof Error;
    C.Failed = ::getsockopt(C.Server.Fd(), SOL_SOCKET, SO_ERROR, &Error, &Length) != 0 || Error;
    C.Connecting = false;
    ServerReady = 0;
  }
  if ((ClientReady & (POLLIN | POLLHUP | POLLERR)) != 0 &&
      !C.Up.ReadFrom(C.Client.Fd(), Due, Buffer))
    C.Failed = true;
  if (C.Up.SourceEnded) Closed(C);
  if ((ServerReady & (POLLIN | POLLHUP | POLLERR)) != 0 &&
      !C.Down.ReadFrom(C.Server.Fd(), Due, Buffer))
    C.Failed = true;
  if (!C.Failed && !C.Connecting && !C.Up.WriteDue(C.Server.Fd(), Now)) C.Failed = true;
  if (!C.Failed && !C.Down.WriteDue(C.Client.Fd(), Now)) C.Failed = true;
}

void TDelayProxy::TImpl::Run() {
  // The connections live and die with this loop: leaving it closes every one.
  std::list<TConnection> Connections;
  std::vector<char> Buffer(ReadBytes);
  std::vector<pollfd> Watched;
  while (TClock::now() < Deadline) {
    const TClock::time_point Now = TClock::now();
    TClock::time_point Wake = std::min(Deadline, Now + LongestWait);
    Watched.clear();
    Watched.push_back({WakeRead.Fd(), POLLIN, 0});
    Watched.push_back(Watch(Listener.Fd(), Connections.size() < MaxConnections ? POLLIN : 0));
    for (const TConnection& C : Connections) {
      Watched.push_back(Watch(C.Client.Fd(), ClientEvents(C)));
      Watched.push_back(Watch(C.Server.Fd(), ServerEvents(C)));
      // A direction waiting for its receiver to drain wakes on writability, not on the clock.
      for (const TDirection* D : {&C.Up, &C.Down}) {
        if (!D->Held.empty() && !D->Blocked) Wake = std::min(Wake, D->Held.front().Due);
      }
    }
    const auto Wait = std::max(Wake - Now, TClock::duration::zero());
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(Wait);
    const timespec Timeout{static_cast<time_t>(Seconds.count()),
                           static_cast<long>((Wait - Seconds) / std::chrono::nanoseconds(1))};
    if (::ppoll(Watched.data(), Watched.size(), &Timeout, nullptr) < 0 && errno != EINTR) break;
    if (Watched[0].revents != 0) break;  // told to stop

    // Connections before new ones: a client that closed one connection and then opened the
    // next is never counted with both open.
    size_t Index = 2;
    for (TConnection& C : Connections) {
      Serve(C, Watched[Index].revents, Watched[Index + 1].revents, Buffer);
      Index += 2;
    }
    for (auto It = Connections.begin(); It != Connections.end();) {
      if (!It->Finished()) {
        ++It;
        continue;
      }
      Closed(*It);
      It = Connections.erase(It);
    }
    if ((Watched[1].revents & POLLIN) != 0) Accept(Connections);
    NoteIdle(Connections.empty());
  }
  for (TConnection& C : Connections) Closed(C);
  NoteIdle(true);
  // A proxy that has stopped refuses connections rather than leaving them to wait.
  Listener = TSocket();
}

TDelayProxy::TDelayProxy(quint16 TargetPort, std::chrono::milliseconds OneWay,
                         std::chrono::seconds Lifetime)
    : FImpl(std::make_unique<TImpl>(TargetPort, OneWay, Lifetime)) {
  if (FImpl->Listen()) FImpl->Thread = std::thread([Impl = FImpl.get()] { Impl->Run(); });
}

TDelayProxy::~TDelayProxy() { Stop(); }

bool TDelayProxy::Ok() const { return FImpl->Listening; }

quint16 TDelayProxy::Port() const { return FImpl->BoundPort; }

QString TDelayProxy::Address() const {
  return QStringLiteral("127.0.0.1:") + QString::number(FImpl->BoundPort);
}

int TDelayProxy::MostConnectionsAtOnce() const { return FImpl->Most.load(); }

void TDelayProxy::ResetMostConnections() {
  FImpl->Most.store(FImpl->Open.load());
  const std::lock_guard Lock(FImpl->SpansMutex);
  FImpl->Spans.clear();
}

std::vector<std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>>
TDelayProxy::ConnectionSpans() const {
  const std::lock_guard Lock(FImpl->SpansMutex);
  return FImpl->Spans;
}

bool TDelayProxy::WaitUntilIdle(std::chrono::milliseconds Bound) {
  std::unique_lock Lock(FImpl->IdleMutex);
  return FImpl->IdleChanged.wait_for(Lock, Bound, [this] { return FImpl->Idle; });
}

void TDelayProxy::Stop() {
  if (!FImpl->Thread.joinable()) return;
  const char Byte = 0;
  // The pipe is empty, so the byte fits; the loop also ends by its deadline should it not.
  [[maybe_unused]] const ssize_t Written = ::write(FImpl->WakeWrite.Fd(), &Byte, 1);
  FImpl->Thread.join();
}
