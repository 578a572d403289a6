// The loopback service: canned answers on 127.0.0.1, played as a network would deliver them.
#include "loopback/LoopbackService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

using TClock = std::chrono::steady_clock;

// The one owner of a file descriptor.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() { Reset(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  // The moved-from object is left at -1, which Reset skips, so a descriptor handed from the accept
  // loop to a connection thread is closed once, by its last holder.
  TFd(TFd&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
  TFd& operator=(TFd&& Other) noexcept {
    if (this != &Other) {
      Reset();
      FFd = std::exchange(Other.FFd, -1);
    }
    return *this;
  }

  int Get() const { return FFd; }
  void Reset() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }

 private:
  int FFd = -1;
};

// Reads errno, so it has to be called straight after the failed call, before anything else can
// change it.
[[noreturn]] void ThrowSystemError(const char* What) {
  throw std::system_error(errno, std::generic_category(), What);
}

bool SameName(const QByteArray& A, const QByteArray& B) {
  return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool HasHeader(const THeaderList& Headers, const QByteArray& Name) {
  for (const auto& Header : Headers)
    if (SameName(Header.first, Name)) return true;
  return false;
}

// Limit on what ReadRequest gathers while it still looks for the blank line that ends a head;
// bodies are not counted against it.
constexpr qsizetype MaxHeadBytes = 64 * 1024;

}  // namespace

TCannedAnswer TCannedAnswer::Page(const QByteArray& Body) {
  TCannedAnswer Answer;
  Answer.Body = Body;
  return Answer;
}

// The body stays empty, so Answer adds "Content-Length: 0" and the connection can carry a further
// request.
TCannedAnswer TCannedAnswer::Status(int Code, const QByteArray& Reason) {
  TCannedAnswer Answer;
  Answer.StatusLine = "HTTP/1.0 " + QByteArray::number(Code) + ' ' + Reason;
  return Answer;
}

TCannedAnswer TCannedAnswer::Redirect(const QByteArray& Location, int Code) {
  TCannedAnswer Answer = Status(Code, "Found");
  Answer.Headers.append({"Location", Location});
  return Answer;
}

// Empty Bytes leave an ordinary composed 200 answer, because Answer uses RawAnswer only when it
// holds something.
TCannedAnswer TCannedAnswer::Raw(const QByteArray& Bytes) {
  TCannedAnswer Answer;
  Answer.RawAnswer = Bytes;
  return Answer;
}

// Appends and does not replace, so a name given twice is sent twice. A Content-Length added here,
// in any letter case, keeps Answer from adding the computed one.
TCannedAnswer TCannedAnswer::WithHeader(const QByteArray& Name, const QByteArray& Value) const {
  TCannedAnswer Answer = *this;
  Answer.Headers.emplaceBack(Name, Value);
  return Answer;
}

TCannedAnswer TCannedAnswer::WithFault(TFault NewFault, std::chrono::milliseconds Delay) const {
  TCannedAnswer Answer = *this;
  Answer.Fault = NewFault;
  // A zero Delay keeps the TrickleDelay the answer already had, 1 ms by default.
  if (Delay.count() > 0) Answer.TrickleDelay = Delay;
  return Answer;
}

TCannedAnswer TCannedAnswer::InPieces(int Pieces, std::chrono::milliseconds Over) const {
  TCannedAnswer Answer = *this;
  TDelivery& Way = Answer.Delivery.emplace(Delivery.value_or(TDelivery{}));
  Way.Pieces = Pieces;
  Way.Over = Over;
  return Answer;
}

// Once an answer has a Delivery, DeliveryOf no longer asks the service's network rule. After(50
// ms) on a plain answer therefore also fixes one piece and no spreading, whatever SetNetwork says.
TCannedAnswer TCannedAnswer::After(std::chrono::milliseconds Delay) const {
  TCannedAnswer Answer = *this;
  Answer.Delivery.emplace(Delivery.value_or(TDelivery{})).Delay = Delay;
  return Answer;
}

QByteArray TRecordedRequest::Header(const QByteArray& Name) const {
  for (const auto& Header : Headers)
    if (SameName(Header.first, Name)) return Header.second;
  return {};
}

// State shared by the accept thread, one thread per connection and the caller's threads. Mutex is
// not recursive, so the handler, the callback and the network rule are copied out under it and
// called after it is released; they may then call the service's own methods.
struct TLoopbackService::TImpl {
  struct TConnection {
    std::thread Thread;
    // Set as the connection thread's last act, so the accept loop can join a finished thread
    // without being held up by a client.
    std::atomic<bool> Done{false};
  };

  TFd Listener;
  // Written to once when the service stops and never read, so every poll that watches the
  // read end wakes up from then on.
  TFd WakeRead;
  TFd WakeWrite;
  quint16 BoundPort = 0;
  std::thread AcceptThread;
  // A list, because each thread keeps a reference to its own element, which must stay in place
  // while others are added and removed.
  std::list<TConnection> Connections;  // touched by the accept thread and the destructor only

  mutable std::mutex Mutex;  // guards everything below
  bool Stopping = false;
  std::map<QByteArray, TCannedAnswer> Answers;
  TCannedAnswer Fallback = TCannedAnswer::Status(404, "Not Found");
  std::function<std::optional<TCannedAnswer>(const TRecordedRequest&)> Handler;
  std::function<void(const TRecordedRequest&)> Callback;
  std::function<TDelivery(const TRecordedRequest&)> Network;
  std::vector<TRecordedRequest> Requests;
  std::map<int, int> OpenSockets;  // fd -> connection number, so Stop can shut them down
  int ConnectionCount = 0;

  void Start(quint16 Port);
  void Stop();
  void AcceptLoop();
  void Serve(TFd Socket, int Number);

  // wWoken also stands for a failed poll, so callers give up in both cases. wReadable includes a
  // hang-up or socket error, which the recv that follows reports.
  enum TWait { wReadable, wWoken, wTimedOut };
  TWait WaitFor(int Fd, int TimeoutMs) const;
  bool WaitUntil(TClock::time_point When) const;
  bool ReadRequest(int Fd, QByteArray& Buffer, TRecordedRequest& Request) const;
  bool SendAll(int Fd, const char* Data, qsizetype Size) const;
  bool SendInPieces(int Fd, const QByteArray& Head, const QByteArray& Body,
                    const TDelivery& Delivery) const;
  bool Answer(int Fd, const TCannedAnswer& Answer, const TDelivery& Delivery,
              TClock::time_point Arrived) const;
  TCannedAnswer Choose(const TRecordedRequest& Request);
  TDelivery DeliveryOf(const TCannedAnswer& Answer, const TRecordedRequest& Request);
};

void TLoopbackService::TImpl::Start(quint16 Port) {
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
  WakeRead = TFd(Pipe[0]);
  WakeWrite = TFd(Pipe[1]);

  Listener = TFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Listener held -1 before the assignment, so nothing was closed and errno is still the one
  // socket set.
  if (Listener.Get() < 0) ThrowSystemError("socket");
  // Lets a fixed port be bound again while connections of an earlier run linger in TIME_WAIT.
  const int On = 1;
  ::setsockopt(Listener.Get(), SOL_SOCKET, SO_REUSEADDR, &On, sizeof On);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  Address.sin_port = htons(Port);
  if (::bind(Listener.Get(), reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0)
    ThrowSystemError("bind");
  if (::listen(Listener.Get(), SOMAXCONN) != 0) ThrowSystemError("listen");
  // With Port 0 the system picks the port at bind, and only the bound socket can tell which.
  // BoundPort is set before the accept thread starts and never changes, so it is read without the
  // lock.
  socklen_t Length = sizeof Address;
  if (::getsockname(Listener.Get(), reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
    ThrowSystemError("getsockname");
  BoundPort = ntohs(Address.sin_port);
  // Listening from here on: a client that connects now waits in the backlog until accepted.
  AcceptThread = std::thread([this] { AcceptLoop(); });
}

// Stopping and the shutdowns share one lock with the registration in AcceptLoop. A socket is thus
// either in OpenSockets and shut down here, or its accept finds Stopping set and drops it. The
// accept thread is joined before Connections is walked, since until then it may still add or
// remove elements.
void TLoopbackService::TImpl::Stop() {
  {
    std::lock_guard Lock(Mutex);
    Stopping = true;
    // Unblocks a send to a client that does not read.
    for (const auto& [Fd, Number] : OpenSockets) ::shutdown(Fd, SHUT_RDWR);
  }
  const char Byte = 0;
  [[maybe_unused]] const ssize_t Written = ::write(WakeWrite.Get(), &Byte, 1);
  if (AcceptThread.joinable()) AcceptThread.join();
  for (auto& Connection : Connections) Connection.Thread.join();
  Connections.clear();
}

// Sleeps until When unless the service stops first (false).
bool TLoopbackService::TImpl::WaitUntil(TClock::time_point When) const {
  for (;;) {
    // Rounded up, so 0.4 ms left becomes a wait of 1 ms; rounding down would give 0 and return
    // before When.
    const auto Left = std::chrono::ceil<std::chrono::milliseconds>(When - TClock::now());
    if (Left.count() <= 0) return true;
    if (WaitFor(-1, static_cast<int>(Left.count())) == wWoken) return false;
  }
}

TLoopbackService::TImpl::TWait TLoopbackService::TImpl::WaitFor(int Fd, int TimeoutMs) const {
  // With a negative Fd only the wake pipe is watched, which makes this a sleep that Stop can
  // interrupt. A TimeoutMs of -1 waits without limit.
  pollfd Fds[2] = {{WakeRead.Get(), POLLIN, 0}, {Fd, POLLIN, 0}};
  for (;;) {
    const int Ready = ::poll(Fds, Fd >= 0 ? 2 : 1, TimeoutMs);
    if (Ready < 0 && errno == EINTR) continue;
    // The pipe is checked first, so a stop wins over data that is ready at the same moment.
    if (Ready < 0 || (Fds[0].revents != 0)) return wWoken;
    if (Ready == 0) return wTimedOut;
    return wReadable;
  }
}

void TLoopbackService::TImpl::AcceptLoop() {
  for (;;) {
    if (WaitFor(Listener.Get(), -1) != wReadable) return;
    TFd Socket(::accept4(Listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (Socket.Get() < 0) continue;
    // Pieces of a body go out as they are sent, not gathered while the client's
    // acknowledgement of the head is delayed.
    const int On = 1;
    ::setsockopt(Socket.Get(), IPPROTO_TCP, TCP_NODELAY, &On, sizeof On);
    // Finished threads are collected whenever a new connection comes in; those left at the end are
    // joined by Stop.
    Connections.remove_if([](TConnection& Connection) {
      if (!Connection.Done) return false;
      Connection.Thread.join();
      return true;
    });
    int Number;
    {
      std::lock_guard Lock(Mutex);
      if (Stopping) return;
      Number = ++ConnectionCount;
      // Registered before the thread exists, so Stop can reach the socket from the first moment it
      // is served.
      OpenSockets[Socket.Get()] = Number;
    }
    TConnection& Connection = Connections.emplace_back();
    Connection.Thread = std::thread([this, &Connection, Number, Fd = std::move(Socket)]() mutable {
      Serve(std::move(Fd), Number);
      Connection.Done = true;
    });
  }
}

void TLoopbackService::TImpl::Serve(TFd Socket, int Number) {
  const int Fd = Socket.Get();
  // Lives as long as the connection: bytes read beyond one request are the start of the next.
  QByteArray Buffer;
  for (;;) {
    TRecordedRequest Request;
    Request.Connection = Number;
    if (!ReadRequest(Fd, Buffer, Request)) break;
    // Taken before the callback and handler run, so their time counts towards the delay. With a
    // Delay of 50 ms and a handler that takes 20 ms, the answer waits 30 ms more.
    const TClock::time_point Arrived = TClock::now();
    std::function<void(const TRecordedRequest&)> Notify;
    {
      std::lock_guard Lock(Mutex);
      // Recorded before the callback is called, so the callback already finds this request in
      // Requests().
      Requests.push_back(Request);
      Notify = Callback;
    }
    if (Notify) Notify(Request);
    const TCannedAnswer Chosen = Choose(Request);
    if (!Answer(Fd, Chosen, DeliveryOf(Chosen, Request), Arrived)) break;
  }
  std::lock_guard Lock(Mutex);
  OpenSockets.erase(Fd);
  // Closed under the lock, so Stop never shuts down a number that has been handed out again.
  Socket.Reset();
}

bool TLoopbackService::TImpl::ReadRequest(int Fd, QByteArray& Buffer,
                                          TRecordedRequest& Request) const {
  auto ReadMore = [&] {
    if (WaitFor(Fd, -1) != wReadable) return false;
    char Chunk[16384];
    const ssize_t Got = ::recv(Fd, Chunk, sizeof Chunk, 0);
    if (Got <= 0) return false;
    Buffer.append(Chunk, Got);
    return true;
  };
  qsizetype HeadEnd;
  while ((HeadEnd = Buffer.indexOf("\r\n\r\n")) < 0) {
    // The size is checked before each read of up to 16 KB, so the buffer can pass the limit by one
    // read before the connection is given up.
    if (Buffer.size() > MaxHeadBytes || !ReadMore()) return false;
  }
  // Splitting at LF leaves a CR on the lines, which trimmed() takes off.
  const QList<QByteArray> Lines = Buffer.left(HeadEnd).split('\n');
  const QList<QByteArray> Words = Lines.first().trimmed().split(' ');
  if (Words.size() != 3) return false;
  Request.Method = Words[0];
  Request.Target = Words[1];
  Request.Version = Words[2];
  for (qsizetype I = 1; I < Lines.size(); ++I) {
    const QByteArray Line = Lines[I].trimmed();
    const qsizetype Colon = Line.indexOf(':');
    // Lines without a colon, or with nothing before it, are skipped and do not fail the request.
    if (Colon > 0)
      Request.Headers.append({Line.left(Colon).trimmed(), Line.mid(Colon + 1).trimmed()});
  }
  Buffer.remove(0, HeadEnd + 4);
  bool Numeric = true;
  const QByteArray LengthText = Request.Header("Content-Length");
  const qsizetype Length = LengthText.isEmpty() ? 0 : LengthText.toLongLong(&Numeric);
  // A length that is not a number or is negative ends the connection unanswered, and the request
  // is not recorded.
  if (!Numeric || Length < 0) return false;
  while (Buffer.size() < Length) {
    if (!ReadMore()) return false;
  }
  Request.Body = Buffer.left(Length);
  Buffer.remove(0, Length);
  return true;
}

bool TLoopbackService::TImpl::SendAll(int Fd, const char* Data, qsizetype Size) const {
  while (Size > 0) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // would end the whole process.
    const ssize_t Sent = ::send(Fd, Data, static_cast<size_t>(Size), MSG_NOSIGNAL);
    if (Sent < 0 && errno == EINTR) continue;
    if (Sent <= 0) return false;
    Data += Sent;
    Size -= Sent;
  }
  return true;
}

TCannedAnswer TLoopbackService::TImpl::Choose(const TRecordedRequest& Request) {
  std::function<std::optional<TCannedAnswer>(const TRecordedRequest&)> Ask;
  {
    std::lock_guard Lock(Mutex);
    Ask = Handler;
  }
  if (Ask) {
    if (std::optional<TCannedAnswer> Chosen = Ask(Request)) return *Chosen;
  }
  // The answer is copied while the lock is held, so a later Serve or SetFallback does not touch
  // one already chosen.
  std::lock_guard Lock(Mutex);
  const auto Found = Answers.find(Request.Target);
  return Found != Answers.end() ? Found->second : Fallback;
}

TDelivery TLoopbackService::TImpl::DeliveryOf(const TCannedAnswer& Answer,
                                              const TRecordedRequest& Request) {
  if (Answer.Delivery) return *Answer.Delivery;
  std::function<TDelivery(const TRecordedRequest&)> Rule;
  {
    std::lock_guard Lock(Mutex);
    Rule = Network;
  }
  return Rule ? Rule(Request) : TDelivery{};
}

// The head now, then the body's pieces at their times from now on.
bool TLoopbackService::TImpl::SendInPieces(int Fd, const QByteArray& Head, const QByteArray& Body,
                                           const TDelivery& Delivery) const {
  const TClock::time_point Start = TClock::now();
  if (!SendAll(Fd, Head.constData(), Head.size())) return false;
  // No more pieces than bytes, and at least one: 5 pieces of a 2-byte body become 2, and 0 or
  // fewer become 1.
  const qsizetype Count =
      std::clamp<qsizetype>(Delivery.Pieces, 1, std::max<qsizetype>(Body.size(), 1));
  const auto Over = std::chrono::duration_cast<TClock::duration>(Delivery.Over);
  for (qsizetype I = 0; I < Count && !Body.isEmpty(); ++I) {
    if (!WaitUntil(Start + Over * (I + 1) / Count)) return false;
    const qsizetype From = Body.size() * I / Count;
    const qsizetype To = Body.size() * (I + 1) / Count;
    if (!SendAll(Fd, Body.constData() + From, To - From)) return false;
  }
  return true;
}

// Sends one answer; true when the connection may carry a further request.
bool TLoopbackService::TImpl::Answer(int Fd, const TCannedAnswer& Canned, const TDelivery& Delivery,
                                     TClock::time_point Arrived) const {
  using TFault = TCannedAnswer::TFault;
  // Comes before the faults are looked at, so a silent or early-closing answer is delayed too.
  if (!WaitUntil(Arrived + Delivery.Delay)) return false;
  if (Canned.Fault == TFault::CloseBeforeStatusLine) return false;
  if (Canned.Fault == TFault::Silent) {
    // Until the service stops or the client gives up; whatever else the client sends is dropped.
    char Chunk[4096];
    while (WaitFor(Fd, -1) == wReadable && ::recv(Fd, Chunk, sizeof Chunk, 0) > 0) {
    }
    return false;
  }

  QByteArray Head;
  QByteArray Body;
  bool LengthKnown = false;
  // A single piece with a time to spread over counts as split: the head goes at once and the whole
  // body when Over ends.
  const bool Split = Delivery.Pieces > 1 || Delivery.Over.count() > 0;
  if (!Canned.RawAnswer.isEmpty()) {
    Body = Canned.RawAnswer;
    if (Split) {
      const qsizetype HeadEnd = Body.indexOf("\r\n\r\n");
      Head = HeadEnd < 0 ? Body : Body.left(HeadEnd + 4);
      Body.remove(0, Head.size());
    }
  } else {
    Head = Canned.StatusLine + "\r\n";
    for (const auto& [Name, Value] : Canned.Headers) Head += Name + ": " + Value + "\r\n";
    // Without a known length, closing the connection is what tells the client where the body ends,
    // so false is returned after sending. Raw answers stay at false for the same reason.
    LengthKnown = HasHeader(Canned.Headers, "Content-Length");
    if (!LengthKnown && Canned.AddContentLength) {
      Head += "Content-Length: " + QByteArray::number(Canned.Body.size()) + "\r\n";
      LengthKnown = true;
    }
    Head += "\r\n";
    Body = Canned.Body;
  }

  switch (Canned.Fault) {
    case TFault::Trickle: {
      const QByteArray All = Head + Body;
      for (const char Byte : All) {
        if (!SendAll(Fd, &Byte, 1)) return false;
        if (WaitFor(-1, static_cast<int>(Canned.TrickleDelay.count())) == wWoken) return false;
      }
      return LengthKnown;
    }
    case TFault::ResetMidBody: {
      // For a composed answer the head already announces the full length, so the client can tell
      // that the body is cut. The result is ignored because the connection ends either way.
      SendInPieces(Fd, Head, Body.left(Body.size() / 2), Delivery);
      // A zero linger time makes the close send a reset instead of an orderly end.
      const linger Abort{1, 0};
      ::setsockopt(Fd, SOL_SOCKET, SO_LINGER, &Abort, sizeof Abort);
      return false;
    }
    case TFault::ShortBody:
      SendInPieces(Fd, Head, Body.left(Body.size() / 2), Delivery);
      return false;
    case TFault::Endless: {
      if (!SendAll(Fd, Head.constData(), Head.size())) return false;
      // An empty body needs a filler: SendAll with no bytes succeeds without touching the socket,
      // and the loop would never notice that the client has gone.
      const QByteArray Chunk = Body.isEmpty() ? QByteArray(16384, 'x') : Body;
      // Ends when the client closes the connection or the service stops.
      while (SendAll(Fd, Chunk.constData(), Chunk.size())) {
      }
      return false;
    }
    default: {
      if (Split) return SendInPieces(Fd, Head, Body, Delivery) && LengthKnown;
      // Joined into one buffer, since with TCP_NODELAY a separately sent head could reach the
      // client as a read of its own.
      const QByteArray All = Head + Body;
      return SendAll(Fd, All.constData(), All.size()) && LengthKnown;
    }
  }
}

// If Start throws, this destructor does not run, but FImpl is already built and its TFd members
// close what was opened.
TLoopbackService::TLoopbackService(quint16 Port) : FImpl(std::make_unique<TImpl>()) {
  FImpl->Start(Port);
}

// Stop has to come before FImpl is destroyed, because destroying a thread that is still joinable
// terminates the program.
TLoopbackService::~TLoopbackService() { FImpl->Stop(); }

quint16 TLoopbackService::Port() const { return FImpl->BoundPort; }

QString TLoopbackService::Address() const {
  return QStringLiteral("127.0.0.1:") + QString::number(FImpl->BoundPort);
}

void TLoopbackService::Serve(const QByteArray& Target, TCannedAnswer Answer) {
  std::lock_guard Lock(FImpl->Mutex);
  FImpl->Answers[Target] = std::move(Answer);
}

void TLoopbackService::ServePage(const QByteArray& Target, const QByteArray& Body) {
  Serve(Target, TCannedAnswer::Page(Body));
}

void TLoopbackService::SetFallback(TCannedAnswer Answer) {
  std::lock_guard Lock(FImpl->Mutex);
  FImpl->Fallback = std::move(Answer);
}

void TLoopbackService::SetHandler(
    std::function<std::optional<TCannedAnswer>(const TRecordedRequest&)> Handler) {
  std::lock_guard Lock(FImpl->Mutex);
  FImpl->Handler = std::move(Handler);
}

void TLoopbackService::OnRequest(std::function<void(const TRecordedRequest&)> Callback) {
  std::lock_guard Lock(FImpl->Mutex);
  FImpl->Callback = std::move(Callback);
}

void TLoopbackService::SetNetwork(std::function<TDelivery(const TRecordedRequest&)> Rule) {
  std::lock_guard Lock(FImpl->Mutex);
  FImpl->Network = std::move(Rule);
}

void TLoopbackService::SetNetwork(const TDelivery& Delivery) {
  SetNetwork([Delivery](const TRecordedRequest&) { return Delivery; });
}

// A copy, because connection threads may append while the caller looks through it.
std::vector<TRecordedRequest> TLoopbackService::Requests() const {
  std::lock_guard Lock(FImpl->Mutex);
  return FImpl->Requests;
}

QList<QByteArray> TLoopbackService::RequestTargets() const {
  std::lock_guard Lock(FImpl->Mutex);
  QList<QByteArray> Targets;
  for (const auto& Request : FImpl->Requests) Targets.append(Request.Target);
  return Targets;
}

int TLoopbackService::RequestCount(const QByteArray& Target) const {
  std::lock_guard Lock(FImpl->Mutex);
  int Count = 0;
  for (const auto& Request : FImpl->Requests) Count += Request.Target == Target ? 1 : 0;
  return Count;
}

// Connection numbers are not reset; the next connection continues the count.
void TLoopbackService::ClearRequests() {
  std::lock_guard Lock(FImpl->Mutex);
  FImpl->Requests.clear();
}
