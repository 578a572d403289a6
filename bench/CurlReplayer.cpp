// TCurlReplayer: a scan's requests sent again by libcurl alone, the floor of a scan's fetching.
#include "CurlReplayer.h"

#include "loopback/LoopbackService.h"

std::vector<TReplayRequest> ReplayRequests(const std::vector<TRecordedRequest>& Recorded,
                                           const QString& Address) {
  const QByteArray Origin = "http://" + Address.toLatin1();
  std::vector<TReplayRequest> Requests;
  for (const TRecordedRequest& R : Recorded) {
    Requests.push_back({Origin + R.Target, R.Header("Referer"), R.Header("User-Agent")});
  }
  return Requests;
}

TCurlReplayer::TCurlReplayer() : FHandle(curl_easy_init()) {
  FHeaders = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
}

TCurlReplayer::~TCurlReplayer() {
  if (FHandle != nullptr) curl_easy_cleanup(FHandle);
  curl_slist_free_all(FHeaders);
}

bool TCurlReplayer::Configure() {
  const auto Ok = [](CURLcode Code) { return Code == CURLE_OK; };
  return FHandle != nullptr && FHeaders != nullptr &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_NOSIGNAL, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_PROXY, "")) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_HTTP_VERSION,
                             static_cast<long>(CURL_HTTP_VERSION_1_0))) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_CONNECTTIMEOUT_MS, 5000L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_FRESH_CONNECT, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_FORBID_REUSE, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_HTTPHEADER, FHeaders)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_POST, 1L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_POSTFIELDSIZE, 0L)) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_POSTFIELDS, "")) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_WRITEFUNCTION, &TCurlReplayer::Drop));
}

bool TCurlReplayer::Send(const TReplayRequest& Request) {
  const auto Ok = [](CURLcode Code) { return Code == CURLE_OK; };
  return Ok(curl_easy_setopt(FHandle, CURLOPT_URL, Request.Url.constData())) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_REFERER, Request.Referer.constData())) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_USERAGENT, Request.UserAgent.constData())) &&
         Ok(curl_easy_perform(FHandle));
}
