// TCurlReplayer: a scan's requests sent again by libcurl alone, one after another or several at
// once, the floor of a scan's fetching.
#include "CurlReplayer.h"

#include <memory>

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

bool TCurlReplayer::Prepare(const TReplayRequest& Request) {
  const auto Ok = [](CURLcode Code) { return Code == CURLE_OK; };
  return Ok(curl_easy_setopt(FHandle, CURLOPT_URL, Request.Url.constData())) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_REFERER, Request.Referer.constData())) &&
         Ok(curl_easy_setopt(FHandle, CURLOPT_USERAGENT, Request.UserAgent.constData()));
}

bool TCurlReplayer::Send(const TReplayRequest& Request) {
  return Prepare(Request) && curl_easy_perform(FHandle) == CURLE_OK;
}

namespace {

// The one owner of a multi handle.
struct TMultiHandle {
  CURLM* Handle = curl_multi_init();
  ~TMultiHandle() {
    if (Handle != nullptr) curl_multi_cleanup(Handle);
  }
};

}  // namespace

bool ReplayAtOnce(const std::vector<TReplayRequest>& Requests, int Connections) {
  std::vector<std::unique_ptr<TCurlReplayer>> Replayers;
  for (int I = 0; I < Connections; ++I) {
    Replayers.push_back(std::make_unique<TCurlReplayer>());
    if (!Replayers.back()->Configure()) return false;
  }
  // Declared after the replayers, so that it goes first and releases their handles.
  TMultiHandle Multi;
  if (Multi.Handle == nullptr) return false;
  size_t Next = 0;
  int Active = 0;
  auto Feed = [&](TCurlReplayer& Replayer) {
    if (Next == Requests.size()) return true;
    if (!Replayer.Prepare(Requests[Next++]) ||
        curl_multi_add_handle(Multi.Handle, Replayer.Handle()) != CURLM_OK)
      return false;
    ++Active;
    return true;
  };
  for (const auto& Replayer : Replayers)
    if (!Feed(*Replayer)) return false;
  bool Ok = true;
  while (Active > 0) {
    int Running = 0;
    if (curl_multi_perform(Multi.Handle, &Running) != CURLM_OK) return false;
    int Queued = 0;
    while (CURLMsg* Message = curl_multi_info_read(Multi.Handle, &Queued)) {
      if (Message->msg != CURLMSG_DONE) continue;
      CURL* Handle = Message->easy_handle;
      Ok = Ok && Message->data.result == CURLE_OK;
      curl_multi_remove_handle(Multi.Handle, Handle);
      --Active;
      for (const auto& Replayer : Replayers)
        if (Replayer->Handle() == Handle && !Feed(*Replayer)) return false;
    }
    if (Active > 0 && curl_multi_poll(Multi.Handle, nullptr, 0, 1000, nullptr) != CURLM_OK)
      return false;
  }
  return Ok;
}
