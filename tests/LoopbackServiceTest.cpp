#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "LoopbackService.h"

namespace {

// A plain client socket, so the service is checked without the HTTP client under test.
class TClient {
 public:
  explicit TClient(quint16 Port) : FFd(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(Port);
    Connected = ::connect(FFd, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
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
  Service->SetHandler([](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
    if (Request.Target != "/handled") return std::nullopt;
    TCannedAnswer Answer = TCannedAnswer::Page("handled");
    Answer.AddContentLength = false;  // so the service closes after it
    return Answer;
  });

  TClient Waiting(Service->Port());
  Waiting.Send("GET /silent HTTP/1.0\r\n\r\n");
  TClient Served(Service->Port());
  Served.Send("GET /handled HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(Served.ReceiveAll().endsWith("\r\n\r\nhandled"));

  Service.reset();  // returns although the silent connection is still open
  EXPECT_EQ(Waiting.ReceiveAll(), "");
}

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
  for (const TCase& Case : Cases) {
    TLoopbackService Service;
    TCannedAnswer Answer = TCannedAnswer::Page("1234");
    Answer.Fault = Case.Fault;
    Service.SetFallback(Answer);
    TClient Client(Service.Port());
    Client.Send("GET / HTTP/1.0\r\n\r\n");
    // One byte more than expected is asked for where the service is to close after it.
    const bool Closes = Case.Fault != TCannedAnswer::Trickle;
    EXPECT_EQ(Client.Receive(Case.Received.size() + (Closes ? 1 : 0)), Case.Received) << Case.Fault;
  }
  TLoopbackService Service;
  Service.SetFallback(TCannedAnswer::Raw("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\nx"));
  TClient Client(Service.Port());
  Client.Send("GET / HTTP/1.0\r\n\r\n");
  EXPECT_EQ(Client.ReceiveAll(), "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.0 200 OK\r\n\r\nx");
}

}  // namespace
