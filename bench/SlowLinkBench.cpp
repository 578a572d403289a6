// Scans over a slow link, and how soon a Stop ends a scan whose server stalls.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QEvent>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "BenchSite.h"
#include "CurlReplayer.h"
#include "DelayProxy.h"
#include "Goals.h"
#include "SampleSite.h"
#include "loopback/LoopbackService.h"
#include "ui/MainForm.h"

namespace {

using TClock = std::chrono::steady_clock;

// Each way, as on a link with a round trip of 50 ms (the stalled case; the scan runs at 25 and
// at 100 ms each way).
constexpr std::chrono::milliseconds OneWay{25};
// Bare fetches timed after each scan, spread evenly over the scan's requests.
constexpr int BareFetches = 9;
// A scan over the slow link takes seconds; a few repetitions give a median.
constexpr int SlowRepetitions = 3;
// A fetch that blocks gives up only at the idle limit, so the stalled case runs under these
// limits instead of a scan's 30 s and 120 s, to keep its run short; the target's verification
// still fits in them many times over.
constexpr std::chrono::milliseconds StalledIdleLimit{500};
constexpr std::chrono::milliseconds StalledTotalLimit{500};
// The sample service's main frame, which the target's verification asks for.
const QByteArray VerificationPath = "/pims/main/pims_main4.asp";

double Milliseconds(TClock::duration Span) {
  return std::chrono::duration<double, std::milli>(Span).count();
}

// The longest time the GUI thread went without handling an event, from Start to Finish: a
// timer due every millisecond runs wherever the thread's events are handled (the application's
// loop, a local one, a processEvents call) and notes the largest gap between its runs.
class TEventGapProbe {
 public:
  TEventGapProbe() {
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(1);
    QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Note(); });
  }
  void Start() {
    FLast = TClock::now();
    FLongest = {};
    FTimer.start();
  }
  // In milliseconds; the stretch from the timer's last run to now counts too.
  double Finish() {
    Note();
    FTimer.stop();
    return Milliseconds(FLongest);
  }

 private:
  void Note() {
    const TClock::time_point Now = TClock::now();
    FLongest = std::max(FLongest, Now - FLast);
    FLast = Now;
  }

  QTimer FTimer;
  TClock::time_point FLast;
  TClock::duration FLongest{};
};

// The moment a widget next becomes enabled, as it happens rather than when the caller looks.
class TEnabledWatch : public QObject {
 public:
  explicit TEnabledWatch(QWidget* Widget) : FWidget(Widget) { Widget->installEventFilter(this); }
  void Arm() { FWhen.reset(); }
  std::optional<TClock::time_point> When() const { return FWhen; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == FWidget && Event->type() == QEvent::EnabledChange && FWidget->isEnabled() &&
        !FWhen)
      FWhen = TClock::now();
    return false;
  }

 private:
  QWidget* FWidget;
  std::optional<TClock::time_point> FWhen;
};

// The median time of one bare fetch, over requests spread evenly through Requests; none when
// one failed.
std::optional<double> MedianBareFetch(TCurlReplayer& Replayer,
                                      const std::vector<TReplayRequest>& Requests) {
  std::vector<double> Times;
  for (size_t I = 0; I < static_cast<size_t>(BareFetches) && !Requests.empty(); ++I) {
    const TReplayRequest& Request = Requests[I * Requests.size() / BareFetches];
    const TClock::time_point Begin = TClock::now();
    if (!Replayer.Send(Request)) return std::nullopt;
    Times.push_back(Milliseconds(TClock::now() - Begin));
  }
  if (Times.empty()) return std::nullopt;
  std::nth_element(Times.begin(), Times.begin() + Times.size() / 2, Times.end());
  return Times[Times.size() / 2];
}

// The most fetches in a chain of which each began only after the one before it had ended: the
// stretch of the scan that waiting for answers alone accounts for, whatever ran beside it.
int LongestChain(std::vector<std::pair<TClock::time_point, TClock::time_point>> Spans) {
  std::sort(Spans.begin(), Spans.end());
  std::vector<int> Chain(Spans.size(), 1);
  int Longest = 0;
  for (size_t I = 0; I < Spans.size(); ++I) {
    for (size_t J = 0; J < I; ++J)
      if (Spans[J].second <= Spans[I].first) Chain[I] = std::max(Chain[I], Chain[J] + 1);
    Longest = std::max(Longest, Chain[I]);
  }
  return Longest;
}

bool ScanStopped(const TMainForm& Form) {
  return Form.Memo_Progress->Text().contains(QStringLiteral("검사 중단"));
}

// A detailed scan of the largest member, every item ticked, over a slow link: the window's hosts
// are a delaying proxy in front of the loopback service. Each repetition times one scan, Start
// click to verdict, then a few bare fetches of that scan's own requests through the same proxy.
// ratio is the scan over the floor of fetching one page at a time, requests x the median bare
// fetch; path_ratio the scan over its critical path, the longest chain of its fetches each of
// which began after the one before it ended, x the median bare fetch; connections the most the
// proxy saw open at once; gap_ms the longest stretch without an event on the window's thread.
// The argument is the delay each way, in milliseconds.
void SlowLinkScan(benchmark::State& State) {
  const TBenchSite Site = LargeMember();
  TLoopbackService Service;
  ServeSite(Service, Site);
  const std::chrono::milliseconds LinkDelay(State.range(0));
  TDelayProxy Proxy(Service.Port(), LinkDelay);
  TMainForm Form({Proxy.Address(), Proxy.Address()});
  SetUpDetailedScan(Form, Site.TID);
  TCurlReplayer Replayer;
  if (!Proxy.Ok() || !Replayer.Configure())
    State.SkipWithError("the proxy or libcurl could not be set up");

  TEventGapProbe Gaps;
  double FloorMs = 0;
  double BareMs = 0;
  double Ratio = 0;
  double PathRatio = 0;
  double LongestMs = 0;
  size_t Sent = 0;
  int Connections = 0;
  int Transfers = 0;
  int Chain = 0;
  for (auto _ : State) {
    Service.ClearRequests();
    Proxy.ResetMostConnections();
    Gaps.Start();
    const TClock::time_point Begin = TClock::now();
    Form.Button_ScanClick();
    const TClock::duration Took = TClock::now() - Begin;
    LongestMs = Gaps.Finish();
    Connections = Proxy.MostConnectionsAtOnce();
    Transfers = Form.HighestTransfers();
    // Taken before the bare fetches add spans of their own.
    Chain = LongestChain(Proxy.ConnectionSpans());
    if (!ScanCompleted(Form)) {
      State.SkipWithError("the scan did not run to its end");
      break;
    }
    const std::vector<TReplayRequest> Requests =
        ReplayRequests(Service.Requests(), Proxy.Address());
    const std::optional<double> Bare = MedianBareFetch(Replayer, Requests);
    if (!Bare) {
      State.SkipWithError("a bare fetch failed");
      break;
    }
    // A round trip cannot be shorter than the link makes it: else the floor measures no link.
    if (*Bare < Milliseconds(2 * LinkDelay)) {
      State.SkipWithError("a bare fetch took less than a round trip of the proxy");
      break;
    }
    Sent = Requests.size();
    BareMs = *Bare;
    FloorMs = BareMs * static_cast<double>(Sent);
    Ratio = Milliseconds(Took) / FloorMs;
    PathRatio = Milliseconds(Took) / (BareMs * Chain);
    State.SetIterationTime(std::chrono::duration<double>(Took).count());
  }
  State.counters["ratio"] = Ratio;
  State.counters["path_ratio"] = PathRatio;
  State.counters["chain"] = Chain;
  State.counters["floor_ms"] = FloorMs;
  State.counters["bare_ms"] = BareMs;
  State.counters["requests"] = static_cast<double>(Sent);
  State.counters["connections"] = Connections;
  State.counters["transfers"] = Transfers;
  State.counters["gap_ms"] = LongestMs;
}

// A server that accepts and never answers, behind the same slow link: the target's verification
// is answered (or, with VerificationStalls, stalls too), every later request stalls. When the
// first stalled request reaches the service a Stop click is posted to the window; stop_ms runs
// from then until Start is enabled again, gap_ms is the longest stretch without an event over
// the whole scan, and stopped says whether the run ended as stopped (rather than running its
// course before the click was seen).
void StalledScanStop(benchmark::State& State, bool VerificationStalls) {
  const TBenchSite Site = LargeMember();
  TLoopbackService Service;
  Service.SetHandler([Pages = Site.Pages, VerificationStalls](const TRecordedRequest& Request) {
    if (Request.Target.startsWith(VerificationPath) && !VerificationStalls)
      return Pages->Answer(Request.Target);
    return TCannedAnswer().WithFault(TCannedAnswer::Silent);
  });
  TDelayProxy Proxy(Service.Port(), OneWay);
  TMainForm Form({Proxy.Address(), Proxy.Address()});
  Form.HttpLimits.IdleTimeout = StalledIdleLimit;
  Form.HttpLimits.TotalTimeout = StalledTotalLimit;
  SetUpDetailedScan(Form, Site.TID);
  if (!Proxy.Ok()) State.SkipWithError("the proxy could not be set up");

  std::atomic<bool> Posted{false};
  std::atomic<TClock::rep> PostedAt{0};
  QPushButton* Stop = Form.Button_Stop;
  Service.OnRequest(
      [&Posted, &PostedAt, Stop, VerificationStalls](const TRecordedRequest& Request) {
        if ((Request.Target.startsWith(VerificationPath) && !VerificationStalls) ||
            Posted.exchange(true))
          return;
        PostedAt = TClock::now().time_since_epoch().count();
        QMetaObject::invokeMethod(Stop, "click", Qt::QueuedConnection);
      });
  TEnabledWatch Idle(Form.Button_Scan);
  TEventGapProbe Gaps;
  double StopMs = 0;
  double LongestMs = 0;
  bool Stopped = false;
  for (auto _ : State) {
    Posted = false;
    Idle.Arm();
    Gaps.Start();
    const TClock::time_point Begin = TClock::now();
    Form.Button_ScanClick();
    const TClock::time_point End = TClock::now();
    LongestMs = Gaps.Finish();
    // A request of this scan still on its way must not post a Stop into the next one.
    if (!Proxy.WaitUntilIdle(std::chrono::seconds(2))) {
      State.SkipWithError("the proxy still relays a connection after the scan");
      break;
    }
    if (!Posted) {
      State.SkipWithError("no stalled request reached the service");
      break;
    }
    Stopped = ScanStopped(Form);
    const TClock::time_point Clicked{TClock::duration(PostedAt.load())};
    StopMs = Milliseconds(Idle.When().value_or(End) - Clicked);
    State.SetIterationTime(std::chrono::duration<double>(End - Begin).count());
  }
  // Nothing may reach the window once this returns, whatever still arrives at the service.
  Service.OnRequest({});
  State.counters["stop_ms"] = StopMs;
  State.counters["gap_ms"] = LongestMs;
  State.counters["stopped"] = Stopped ? 1 : 0;
}

void StalledStop(benchmark::State& State) { StalledScanStop(State, false); }
void StalledVerificationStop(benchmark::State& State) { StalledScanStop(State, true); }

}  // namespace

BENCHMARK(SlowLinkScan)
    ->Arg(25)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(SlowRepetitions)
    ->ComputeStatistics("max", Highest);
BENCHMARK(StalledStop)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(SlowRepetitions);
BENCHMARK(StalledVerificationStop)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(SlowRepetitions);
