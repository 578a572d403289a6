#pragma once

// The sockets of one libcurl multi handle, watched by the event loop of the thread that made
// the watch. Used inside src/net only.

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <span>

// What is ready comes in batches: every socket that one turn of the event loop found ready, in
// one call of the handler. The handler may destroy the watch: nothing of it is touched after.
class TSocketWatch {
 public:
  struct TReady {
    curl_socket_t Socket;
    int Events;  // CURL_CSELECT_IN, _OUT and _ERR, as curl_multi_socket_action takes them
  };
  using THandler = std::function<void(std::span<const TReady> Ready)>;

  explicit TSocketWatch(THandler Handler);
  ~TSocketWatch();
  TSocketWatch(const TSocketWatch&) = delete;
  TSocketWatch& operator=(const TSocketWatch&) = delete;

  // False when the system gave no means to watch sockets; the multi handle is then not used.
  bool Ok() const;

  // libcurl's socket callback (CURLMOPT_SOCKETFUNCTION), with the watch as its data.
  static int OnSocketChange(CURL* Easy, curl_socket_t Socket, int What, void* Self, void*);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
