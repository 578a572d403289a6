#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QString>
#include <vector>

struct TRecordedRequest;

// One request as a scan sent it: what a replay sends again.
struct TReplayRequest {
  QByteArray Url;
  QByteArray Referer;
  QByteArray UserAgent;
};

// The requests a service recorded, addressed to Address ("host:port") in the same order.
std::vector<TReplayRequest> ReplayRequests(const std::vector<TRecordedRequest>& Recorded,
                                           const QString& Address);

// Sends requests of the scan's form with libcurl alone: the floor that a scan's fetching is
// measured against. The one owner of an easy handle and of its header list.
class TCurlReplayer {
 public:
  TCurlReplayer();
  ~TCurlReplayer();
  TCurlReplayer(const TCurlReplayer&) = delete;
  TCurlReplayer& operator=(const TCurlReplayer&) = delete;

  // The same settings as the scan's client: HTTP/1.0 POST with an empty body, a connection of
  // its own for each request, the 5 s connect time-out. The answer is read and dropped.
  bool Configure();
  bool Send(const TReplayRequest& Request);
  // Readies the handle for Request without sending it, for a multi handle to send.
  bool Prepare(const TReplayRequest& Request);
  CURL* Handle() const { return FHandle; }

 private:
  static size_t Drop(char*, size_t Size, size_t Count, void*) { return Size * Count; }

  CURL* FHandle;
  curl_slist* FHeaders;
};

// Sends Requests in their order with libcurl's multi interface, Connections at once, each as
// TCurlReplayer sends one: the floor of a survey's fetching, in which no page waits for another
// to arrive. False when one could not be sent or got no whole answer.
bool ReplayAtOnce(const std::vector<TReplayRequest>& Requests, int Connections);
