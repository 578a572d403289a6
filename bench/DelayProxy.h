#pragma once

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

// A slow link on loopback: a TCP relay on 127.0.0.1 that holds back every byte, and every end
// of stream, for a fixed time in each direction before passing it on to the other side. It
// stands between the window and a loopback service, so that a scan meets the round trips of a
// real network while the service stays local.
//
// Only the bytes are delayed: a client's connect completes at once (the kernel accepts it), so
// a fetch on a fresh connection costs one round trip, where a real link adds one more for the
// TCP handshake.
//
// Everything runs on one thread of its own. It stops when told (the destructor tells it) or by
// itself once its lifetime is over, closing every connection; it holds a bounded number of
// connections and a bounded number of bytes on each, reading no more until some are sent.
class TDelayProxy {
 public:
  // Listens on 127.0.0.1, on a port of the system's choosing, and relays each connection to
  // 127.0.0.1:TargetPort.
  TDelayProxy(quint16 TargetPort, std::chrono::milliseconds OneWay,
              std::chrono::seconds Lifetime = std::chrono::seconds(600));
  ~TDelayProxy();  // Stop()
  TDelayProxy(const TDelayProxy&) = delete;
  TDelayProxy& operator=(const TDelayProxy&) = delete;

  // False when it could not listen; it then relays nothing.
  bool Ok() const;
  quint16 Port() const;
  QString Address() const;  // "127.0.0.1:<port>"

  // The most client connections that were open at one time since the proxy started or since
  // the last reset. A connection counts from its accept until its client closes or resets it,
  // or the proxy closes it.
  int MostConnectionsAtOnce() const;
  // Starts the count again from the connections open now, and forgets the spans.
  void ResetMostConnections();
  // When each client connection closed since the last reset opened and closed: a fetch's span
  // as the link saw it, from its connect to the moment its client had the whole answer.
  std::vector<
      std::pair<std::chrono::steady_clock::time_point, std::chrono::steady_clock::time_point>>
  ConnectionSpans() const;

  // Waits at most Bound until no connection is left in the relay, either side of it open: all
  // that clients sent before has then reached the target (or met a closed one). True if so.
  bool WaitUntilIdle(std::chrono::milliseconds Bound);

  // Closes every connection and joins the thread; a second call does nothing.
  void Stop();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
