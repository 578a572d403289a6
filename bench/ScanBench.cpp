#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QByteArray>
#include <vector>

#include "BenchSite.h"
#include "LoopbackService.h"
#include "Unit1.h"

namespace {

// A detailed scan of the largest member, every item ticked, on a shown window, from the Start
// click to the verdict. The service's request log of the last scan gives the count sent.
void DetailedScan(benchmark::State& State) {
  const TBenchSite Site = LargeMember();
  TLoopbackService Service;
  ServeSite(Service, Site);
  TMainForm Form({Service.Address(), Service.Address()});
  SetUpDetailedScan(Form, Site.TID);
  size_t Sent = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Service.ClearRequests();
    State.ResumeTiming();
    Form.Button_ScanClick();
    State.PauseTiming();
    Sent = Service.Requests().size();
    State.ResumeTiming();
  }
  if (!ScanCompleted(Form)) State.SkipWithError("the scan did not run to its end");
  State.counters["requests"] = static_cast<double>(Sent);
  State.counters["expected"] = Site.ExpectedRequests;
  if (!Site.Problem.isEmpty()) State.SetLabel("no expected count: " + Site.Problem.toStdString());
}

// One request as the scan sent it: what the replay sends again.
struct TReplayRequest {
  QByteArray Url;
  QByteArray Referer;
  QByteArray UserAgent;
};

// The one owner of an easy handle and of its header list.
class TCurlReplayer {
 public:
  TCurlReplayer() : FHandle(curl_easy_init()) {
    FHeaders = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  }
  ~TCurlReplayer() {
    if (FHandle != nullptr) curl_easy_cleanup(FHandle);
    curl_slist_free_all(FHeaders);
  }
  TCurlReplayer(const TCurlReplayer&) = delete;
  TCurlReplayer& operator=(const TCurlReplayer&) = delete;

  // The same settings as the scan's client: HTTP/1.0 POST with an empty body, a connection of
  // its own for each request, the 5 s connect time-out. The answer is read and dropped.
  bool Configure() {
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

  bool Send(const TReplayRequest& Request) {
    const auto Ok = [](CURLcode Code) { return Code == CURLE_OK; };
    return Ok(curl_easy_setopt(FHandle, CURLOPT_URL, Request.Url.constData())) &&
           Ok(curl_easy_setopt(FHandle, CURLOPT_REFERER, Request.Referer.constData())) &&
           Ok(curl_easy_setopt(FHandle, CURLOPT_USERAGENT, Request.UserAgent.constData())) &&
           Ok(curl_easy_perform(FHandle));
  }

 private:
  static size_t Drop(char*, size_t Size, size_t Count, void*) { return Size * Count; }

  CURL* FHandle;
  curl_slist* FHeaders;
};

// The requests of one detailed scan, recorded by the service, sent again by libcurl alone.
void CurlReplay(benchmark::State& State) {
  const TBenchSite Site = LargeMember();
  TLoopbackService Service;
  ServeSite(Service, Site);
  std::vector<TReplayRequest> Requests;
  {
    TMainForm Form({Service.Address(), Service.Address()});
    SetUpDetailedScan(Form, Site.TID);
    Form.Button_ScanClick();
    if (!ScanCompleted(Form)) State.SkipWithError("the scan to record did not run to its end");
  }
  const QByteArray Origin = "http://" + Service.Address().toLatin1();
  for (const TRecordedRequest& R : Service.Requests()) {
    Requests.push_back({Origin + R.Target, R.Header("Referer"), R.Header("User-Agent")});
  }

  TCurlReplayer Replayer;
  if (!Replayer.Configure()) State.SkipWithError("libcurl could not be set up");
  for (auto _ : State) {
    for (const TReplayRequest& Request : Requests) {
      if (!Replayer.Send(Request)) {
        State.SkipWithError("a replayed request failed");
        break;
      }
    }
  }
  State.counters["requests"] = static_cast<double>(Requests.size());
}

}  // namespace

BENCHMARK(DetailedScan)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurlReplay)->UseRealTime()->Unit(benchmark::kMillisecond);
