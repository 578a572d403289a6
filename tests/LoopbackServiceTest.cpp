// The loopback service the tests rest on: what it records and answers, its faults and deliveries.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "loopback/LoopbackService.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// What one recv returned, and when.
struct TRead {
  QByteArray Bytes;
  TClock::time_point When;
};

QByteArray Joined(const std::vector<TRead>& Reads) {
  QByteArray All;
  for (const TRead& Read : Reads) All += Read.Bytes;
  return All;
}

// A plain client socket, so the service is checked without the HTTP client under test.
class TClient {
 public:
  explicit TClient(quint16 Port) : FFd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(Port);
    Connected = ::connect(FFd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
    // A service that never ends an answer fails the test instead of hanging it.
    const timeval Bound{20, 0};
    ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &Bound, sizeof Bound);
  }
  ~TClient() { ::close(FFd); }
  TClient(const TClient&) = delete;
  TClient& operator=(const TClient&) = delete;

  void Send(const QByteArray& Bytes) {
    ASSERT_EQ(::send(FFd, Bytes.data(), Bytes.size(), 0), Bytes.size());
  }
  // Everything up to the service's close, or Limit bytes.
  QByteArray ReceiveAll(qsizetype Limit = 1 << 20) {
    QByteArray All;
    char Chunk[4096];
    ssize_t Got;
    while (All.size() < Limit && (Got = ::recv(FFd, Chunk, sizeof Chunk, 0)) > 0)
      All.append(Chunk, Got);
    return All;
  }
  QByteArray Receive(qsizetype Count) { return ReceiveAll(Count); }
  // Each read up to the service's close, or Limit bytes, with the moment it returned.
  std::vector<TRead> Reads(qsizetype Limit) {
    std::vector<TRead> Reads;
    qsizetype Total = 0;
    char Chunk[4096];
    ssize_t Got;
    while (Total < Limit && (Got = ::recv(FFd, Chunk, sizeof Chunk, 0)) > 0) {
      Reads.push_back({QByteArray(Chunk, Got), TClock::now()});
      Total += Got;
    }
    return Reads;
  }

  bool Connected = false;

 private:
  int FFd;
};

TEST(LoopbackServiceTest, RecordsTheRequestAndSendsTheCannedAnswer) {
  TLoopbackService Service;
  TCannedAnswer Answer = TCannedAnswer::Status(201, "Made");
  Answer.Headers.emplaceBack("Set-Cookie", "a=1");
  Answer.Body = "made";
  Answer.AddContentLength = false;
  Service.Serve("/p?q=1", Answer);

  TClient Client(Service.Port());
  ASSERT_TRUE(Client.Connected);
  Client.Send("POST /p?q=1 HTTP/1.0\r\nHost: x\r\nContent-Length: 3\r\nX-Some:  v \r\n\r\nabc");
  EXPECT_EQ(Client.ReceiveAll(), "HTTP/1.0 201 Made\r\nSet-Cookie: a=1\r\n\r\nmade");

  const auto Requests = Service.Requests();
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Method, "POST");
  EXPECT_EQ(Requests[0].Target, "/p?q=1");
  EXPECT_EQ(Requests[0].Version, "HTTP/1.0");
  EXPECT_EQ(Requests[0].Header("x-some"), "v");
  EXPECT_EQ(Requests[0].Body, "abc");
  EXPECT_EQ(Requests[0].Connection, 1);
  EXPECT_EQ(Service.Address(), QStringLiteral("127.0.0.1:") + QString::number(Service.Port()));
}

TEST(LoopbackServiceTest, KeepsAConnectionWithKnownLengthsOpenAndNumbersConnections) {
  TLoopbackService Service;
  Service.ServePage("/a", "A");
  {
    TClient Client(Service.Port());
    Client.Send("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
    const QByteArray First = "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nA";
    const QByteArray Second = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(Client.Receive(First.size() + Second.size()), First + Second);
  }
  TClient Other(Service.Port());
  Other.Send("GET /a HTTP/1.0\r\n\r\n");
  Other.Receive(1);
  std::vector<int> Numbers;
  for (const auto& Request : Service.Requests()) Numbers.push_back(Request.Connection);
  EXPECT_EQ(Numbers, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(Service.RequestTargets(), (QList<QByteArray>{"/a", "/b", "/a"}));
  EXPECT_EQ(Service.RequestCount("/a"), 2);
}

TEST(LoopbackServiceTest, ASilentConnectionHoldsUpNeitherOthersNorTheShutdown) {
  auto Service = std::make_unique<TLoopbackService>();
  TCannedAnswer Silent;
  Silent.Fault = TCannedAnswer::Silent;
  Service->Serve("/silent", Silent);
  Service->Serve("/late", TCannedAnswer::Page("late").After(1h));
  Service->SetHandler([](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Request.Target != "/handled") return std::nullopt;
    TCannedAnswer Answer = TCannedAnswer::Page("handled");
    Answer.AddContentLength = false;  // so the service closes after it
    return Answer;
  });

  TClient Waiting(Service->Port());
  Waiting.Send("GET /silent HTTP/1.0\r\n\r\n");
  TClient Delayed(Service->Port());
  Delayed.Send("GET /late HTTP/1.0\r\n\r\n");
  TClient Served(Service->Port());
  Served.Send("GET /handled HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(Served.ReceiveAll().endsWith("\r\n\r\nhandled"));

  Service.reset();  // returns although the silent and the delayed connection are still open
  EXPECT_EQ(Waiting.ReceiveAll(), "");
  EXPECT_EQ(Delayed.ReceiveAll(), "");
}

// Each fault plays the same bytes whether the answer goes whole or late and in pieces.
TEST(LoopbackServiceTest, PlaysFaults) {
  struct TCase {
    TCannedAnswer::TFault Fault;
    QByteArray Received;
  };
  const TCase Cases[] = {
      {TCannedAnswer::CloseBeforeStatusLine, ""},
      {TCannedAnswer::ShortBody, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n12"},
      {TCannedAnswer::Trickle, "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\n1234"},
  };
  for (const std::optional<TDelivery>& Network :
       {std::optional<TDelivery>(),
        std::optional(TDelivery{.Delay = 20ms, .Pieces = 3, .Over = 30ms})}) {
    SCOPED_TRACE(Network ? "in pieces" : "whole");
    for (const TCase& Case : Cases) {
      TLoopbackService Service;
      if (Network) Service.SetNetwork(*Network);
      TCannedAnswer Answer = TCannedAnswer::Page("1234");
      Answer.Fault = Case.Fault;
      Service.SetFallback(Answer);
      TClient Client(Service.Port());
      Client.Send("GET / HTTP/1.0\r\n\r\n");
      // One byte more than expected is asked for where the service is to close after it.
      const bool Closes = Case.Fault != TCannedAnswer::Trickle;
      EXPECT_EQ(Client.Receive(Case.Received.size() + (Closes ? 1 : 0)), Case.Received)
          << Case.Fault;
    }
    TLoopbackService Service;
    if (Network) Service.SetNetwork(*Network);
    Service.SetFallback(
        TCannedAnswer::Raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\nx"));
    TClient Client(Service.Port());
    Client.Send("GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(Client.ReceiveAll(), "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\nx");
  }
}

// As over a network: the head comes alone, the body follows in pieces no earlier than their
// times, and the connection still carries a further request afterwards.
TEST(LoopbackServiceTest, SendsTheHeadFirstAndTheBodyInPiecesOverTheGivenTime) {
  TLoopbackService Service;
  const QByteArray Body = "0123456789ab";
  constexpr int Pieces = 4;
  constexpr auto Over = 800ms;
  Service.Serve("/p", TCannedAnswer::Page(Body).InPieces(Pieces, Over));
  Service.ServePage("/next", "n");
  const QByteArray Head = "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n";

  TClient Client(Service.Port());
  const TClock::time_point Sent = TClock::now();
  Client.Send("GET /p HTTP/1.0\r\n\r\n");
  const std::vector<TRead> Reads = Client.Reads(Head.size() + Body.size());
  ASSERT_EQ(Joined(Reads), Head + Body);
  EXPECT_EQ(Reads.front().Bytes, Head);
  // A piece comes 200 ms after the one before; only a client stalled that long joins two.
  EXPECT_GE(Reads.size(), 1u + Pieces - 1);
  qsizetype Received = 0;
  for (const TRead& Read : Reads) {
    Received += Read.Bytes.size();
    const qsizetype InBody = Received - Head.size();
    if (InBody <= 0) continue;
    // The piece that holds the read's last byte was sent at its time, not before.
    const qsizetype Piece = (InBody * Pieces - 1) / Body.size() + 1;
    EXPECT_GE(Read.When - Sent, Over * Piece / Pieces) << "piece " << Piece;
  }
  EXPECT_LT(Reads.back().When - Sent, Over + 10s);

  Client.Send("GET /next HTTP/1.0\r\n\r\n");
  EXPECT_EQ(Client.Receive(Head.size() - 3 + 1), "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nn");
}

// Clients read side by side, each on a thread of its own, so every read's moment is its
// arrival; each reads Length bytes.
std::vector<std::vector<TRead>> ReadSideBySide(quint16 Port, const QList<QByteArray>& Targets,
                                               qsizetype Length) {
  std::vector<std::vector<TRead>> Reads(Targets.size());
  std::vector<std::thread> Readers;
  for (qsizetype I = 0; I < Targets.size(); ++I) {
    Readers.emplace_back([&, I] {
      TClient Client(Port);
      Client.Send("GET " + Targets[I] + " HTTP/1.0\r\n\r\n");
      Reads[I] = Client.Reads(Length);
    });
  }
  for (std::thread& Reader : Readers) Reader.join();
  return Reads;
}

// The service's network reaches canned answers and a handler's alike, a path it delays starts
// after the others, and an answer with a delivery of its own keeps it.
TEST(LoopbackServiceTest, TheNetworkCarriesEveryAnswerWithoutADeliveryOfItsOwn) {
  TLoopbackService Service;
  Service.SetNetwork([](const TRecordedRequest& Request) {
    return TDelivery{
        .Delay = Request.Target.startsWith("/late") ? 500ms : 0ms, .Pieces = 3, .Over = 600ms};
  });
  const QByteArray Body = "012345678";
  const QByteArray Head = "HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\n";
  Service.ServePage("/canned", Body);
  Service.Serve("/own", TCannedAnswer::Page(Body).InPieces(1, 0ms));
  Service.SetHandler([Body](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Request.Target != "/late/handled") return std::nullopt;
    return TCannedAnswer::Page(Body);
  });

  const TClock::time_point Sent = TClock::now();
  const auto Reads = ReadSideBySide(Service.Port(), {"/canned", "/late/handled", "/own"},
                                    Head.size() + Body.size());
  const std::vector<TRead>& Canned = Reads[0];
  const std::vector<TRead>& Late = Reads[1];
  const std::vector<TRead>& Own = Reads[2];
  for (const auto& Answer : Reads) EXPECT_EQ(Joined(Answer), Head + Body);

  ASSERT_EQ(Own.size(), 1u);
  for (const std::vector<TRead>* InPieces : {&Canned, &Late}) {
    ASSERT_FALSE(InPieces->empty());
    EXPECT_EQ(InPieces->front().Bytes, Head);
    EXPECT_GE(InPieces->size(), 3u);
  }
  EXPECT_GE(Late.front().When - Sent, 500ms);
  EXPECT_LT(Canned.front().When, Late.front().When);
  EXPECT_LT(Own.front().When, Late.front().When);
}

}  // namespace
