// A detailed scan of the largest sample member, against its requests replayed by libcurl alone.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

#include "BenchSite.h"
#include "CurlReplayer.h"
#include "loopback/LoopbackService.h"
#include "ui/MainForm.h"

namespace {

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
  const std::vector<TReplayRequest> Requests =
      ReplayRequests(Service.Requests(), Service.Address());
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
