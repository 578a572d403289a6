#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QByteArray>
#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

#include "BenchSite.h"
#include "LoopbackService.h"
#include "Unit1.h"

namespace {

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

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point Begin) {
  return std::chrono::duration<double>(TClock::now() - Begin).count();
}

// A detailed scan of the largest member, every item ticked, on a shown window, from the Start
// click to the verdict; and the same requests sent again by libcurl alone. The requests of the
// first scan, as the service recorded them, are the replay's. Each iteration times one scan
// and one replay, taking turns at going first, so that whatever the machine does meanwhile
// weighs on both: the ratio counter of a repetition is its scans' time over its replays'. The
// request count is that of the last scan.
void DetailedScan(benchmark::State& State) {
  const TBenchSite Site = LargeMember();
  TLoopbackService Service;
  ServeSite(Service, Site);
  TMainForm Form({Service.Address(), Service.Address()});
  SetUpDetailedScan(Form, Site.TID);

  Form.Button_ScanClick();
  if (!ScanCompleted(Form)) State.SkipWithError("the scan did not run to its end");
  const QByteArray Origin = "http://" + Service.Address().toLatin1();
  std::vector<TReplayRequest> Requests;
  for (const TRecordedRequest& R : Service.Requests()) {
    Requests.push_back({Origin + R.Target, R.Header("Referer"), R.Header("User-Agent")});
  }
  TCurlReplayer Replayer;
  if (!Replayer.Configure()) State.SkipWithError("libcurl could not be set up");

  auto Scan = [&] {
    Service.ClearRequests();
    const TClock::time_point Begin = TClock::now();
    Form.Button_ScanClick();
    const double Seconds = SecondsSince(Begin);
    return std::pair(Seconds, Service.Requests().size());
  };
  auto Replay = [&] {
    const TClock::time_point Begin = TClock::now();
    for (const TReplayRequest& Request : Requests) {
      if (!Replayer.Send(Request)) return -1.0;
    }
    return SecondsSince(Begin);
  };

  double ScanSeconds = 0;
  double ReplaySeconds = 0;
  size_t Sent = 0;
  bool ScanFirst = true;
  for (auto _ : State) {
    double ThisScan = 0;
    double ThisReplay = 0;
    if (ScanFirst) {
      std::tie(ThisScan, Sent) = Scan();
      ThisReplay = Replay();
    } else {
      ThisReplay = Replay();
      std::tie(ThisScan, Sent) = Scan();
    }
    ScanFirst = !ScanFirst;
    if (ThisReplay < 0) {
      State.SkipWithError("a replayed request failed");
      break;
    }
    State.SetIterationTime(ThisScan);
    ScanSeconds += ThisScan;
    ReplaySeconds += ThisReplay;
  }
  if (!ScanCompleted(Form)) State.SkipWithError("the scan did not run to its end");
  State.counters["requests"] = static_cast<double>(Sent);
  State.counters["expected"] = Site.ExpectedRequests;
  State.counters["replay_ms"] =
      benchmark::Counter(ReplaySeconds * 1000, benchmark::Counter::kAvgIterations);
  State.counters["ratio"] = ReplaySeconds > 0 ? ScanSeconds / ReplaySeconds : 0;
  if (!Site.Problem.isEmpty()) State.SetLabel("no expected count: " + Site.Problem.toStdString());
}

}  // namespace

BENCHMARK(DetailedScan)->UseManualTime()->Unit(benchmark::kMillisecond);
