#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A web server on 127.0.0.1 for tests and the sample service. It listens on a port of the
// system's choosing (or the one given), answers from canned answers by request target, can
// play server faults, can deliver an answer as a network would (late, the body in pieces),
// and records every request it receives.
//
// Each connection has a thread of its own, so a connection that is kept waiting holds up no
// other. After an answer whose length is known the connection stays open for a further
// request (a client that reuses connections would show it in TRecordedRequest::Connection);
// after any other answer, and after every fault, it is closed.

using THeaderList = QList<QPair<QByteArray, QByteArray>>;

// How an answer travels, as over a network: nothing for Delay after the request has arrived,
// then the head (status line and headers, or a raw answer up to its first blank line) in one
// piece, then the body in Pieces pieces, spread evenly over Over so that the last one goes at
// its end. A loopback answer otherwise arrives whole in one read, which hides every fault of a
// client that reads answers of several transfers side by side.
struct TDelivery {
  std::chrono::milliseconds Delay{0};
  int Pieces = 1;
  std::chrono::milliseconds Over{0};
};

struct TCannedAnswer {
  enum TFault {
    None,
    CloseBeforeStatusLine,  // accept, read the request, close without a byte
    Silent,                 // accept, read the request, never answer (until the service stops)
    Trickle,                // send the answer one byte at a time, TrickleDelay apart
    ResetMidBody,           // send the head and half the body, then reset the connection
    ShortBody,              // announce Content-Length of the body, send half, then close
    Endless,                // send the head, then the body over and over until the client goes
  };

  QByteArray StatusLine = "HTTP/1.0 200 OK";  // sent as it stands, CR LF appended
  THeaderList Headers;
  QByteArray Body;
  bool AddContentLength = true;  // unless Headers already has one
  TFault Fault = None;
  std::chrono::milliseconds TrickleDelay{1};
  // When not empty, these bytes go out in place of the status line, headers and body (an
  // interim answer before the final one, a head that is not HTTP at all); the faults apply to
  // them as to a composed answer, and the connection is closed after them.
  QByteArray RawAnswer;
  // How this answer travels, in place of the service's network (SetNetwork); Trickle and
  // Endless take only its delay, the other faults cut the pieces short where they cut the body.
  std::optional<TDelivery> Delivery;

  static TCannedAnswer Page(const QByteArray& Body);  // 200 with Body
  static TCannedAnswer Status(int Code, const QByteArray& Reason = "X");
  static TCannedAnswer Redirect(const QByteArray& Location, int Code = 302);
  static TCannedAnswer Raw(const QByteArray& Bytes);
  // Copies with one thing added or changed, for tables of answers.
  TCannedAnswer WithHeader(const QByteArray& Name, const QByteArray& Value) const;
  TCannedAnswer WithFault(TFault Fault, std::chrono::milliseconds Delay = {}) const;
  // The body in Pieces pieces over Over, after the head (keeps a delay already set).
  TCannedAnswer InPieces(int Pieces, std::chrono::milliseconds Over) const;
  // Nothing for Delay before the answer starts (keeps pieces already set).
  TCannedAnswer After(std::chrono::milliseconds Delay) const;
};

struct TRecordedRequest {
  QByteArray Method;
  QByteArray Target;   // path and query as sent
  QByteArray Version;  // "HTTP/1.0"
  THeaderList Headers;
  QByteArray Body;
  int Connection = 0;  // number of the connection it came on, 1 for the first

  // The value of the first header of that name (compared without regard to case); empty if none.
  QByteArray Header(const QByteArray& Name) const;
};

class TLoopbackService {
 public:
  // Starts listening (Port 0: any free port) and returns once the service accepts connections.
  explicit TLoopbackService(quint16 Port = 0);
  ~TLoopbackService();  // stops the service and ends every connection
  TLoopbackService(const TLoopbackService&) = delete;
  TLoopbackService& operator=(const TLoopbackService&) = delete;

  quint16 Port() const;
  QString Address() const;  // "127.0.0.1:<port>"

  // The answer for one request target (path and query, exactly as requested).
  void Serve(const QByteArray& Target, TCannedAnswer Answer);
  void ServePage(const QByteArray& Target, const QByteArray& Body);
  // The answer for every target that has no canned answer; a 404 unless set.
  void SetFallback(TCannedAnswer Answer);
  // Asked first for every request; no value: the canned answers decide. Runs on a service thread.
  void SetHandler(std::function<std::optional<TCannedAnswer>(const TRecordedRequest&)> Handler);
  // Called on a service thread as each request arrives, before it is answered (a test can post
  // a Stop click to the window from here).
  void OnRequest(std::function<void(const TRecordedRequest&)> Callback);
  // How every answer without a delivery of its own travels, a handler's included, so a whole
  // scan can be played over a network without touching its answers: Rule is asked on a service
  // thread for each request (a delay by path makes answers overlap). Whole and at once unless
  // set.
  void SetNetwork(std::function<TDelivery(const TRecordedRequest&)> Rule);
  void SetNetwork(const TDelivery& Delivery);  // the same for every request

  std::vector<TRecordedRequest> Requests() const;
  QList<QByteArray> RequestTargets() const;
  int RequestCount(const QByteArray& Target) const;
  void ClearRequests();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
