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
// play server faults, and records every request it receives.
//
// Each connection has a thread of its own, so a connection that is kept waiting holds up no
// other. After an answer whose length is known the connection stays open for a further
// request (a client that reuses connections would show it in TRecordedRequest::Connection);
// after any other answer, and after every fault, it is closed.

using THeaderList = QList<QPair<QByteArray, QByteArray>>;

struct TCannedAnswer {
  enum TFault {
    None,
    CloseBeforeStatusLine,  // accept, read the request, close without a byte
    Silent,                 // accept, read the request, never answer (until the service stops)
    Trickle,                // send the answer one byte at a time, TrickleDelay apart
    ResetMidBody,           // send the head and half the body, then reset the connection
    ShortBody,              // announce Content-Length of the body, send half, then close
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

  static TCannedAnswer Page(const QByteArray& Body);  // 200 with Body
  static TCannedAnswer Status(int Code, const QByteArray& Reason = "X");
  static TCannedAnswer Redirect(const QByteArray& Location, int Code = 302);
  static TCannedAnswer Raw(const QByteArray& Bytes);
  // Copies with one thing added or changed, for tables of answers.
  TCannedAnswer WithHeader(const QByteArray& Name, const QByteArray& Value) const;
  TCannedAnswer WithFault(TFault Fault, std::chrono::milliseconds Delay = {}) const;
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

  std::vector<TRecordedRequest> Requests() const;
  QList<QByteArray> RequestTargets() const;
  int RequestCount(const QByteArray& Target) const;
  void ClearRequests();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
