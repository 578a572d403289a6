// The survey benchmarks: sentavi-scan over a list of synthetic members in one process, one or
// several members at a time, against a bare libcurl replay of the same pages at six
// connections, on loopback and over a slow link.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <utility>

#include "CurlReplayer.h"
#include "DelayProxy.h"
#include "SampleMembers.h"
#include "SampleSite.h"
#include "loopback/LoopbackService.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int SurveyMembers = 1000;
constexpr int SlowLinkMembers = 12;
constexpr std::chrono::milliseconds SlowLinkDelay{25};
constexpr int ReplayConnections = 6;

double SecondsSince(TClock::time_point Begin) {
  return std::chrono::duration<double>(TClock::now() - Begin).count();
}

// Count synthetic members of the sample service, served on loopback, and the list of all of
// them.
struct TSurveySite {
  const int Count;
  TSampleSite Site{SyntheticMembers(Count)};
  TLoopbackService Service;
  QTemporaryDir Folder;
  QString List = Folder.filePath(QStringLiteral("members.txt"));
  QString Reports = Folder.filePath(QStringLiteral("reports.jsonl"));

  explicit TSurveySite(int Members) : Count(Members) {
    Service.SetHandler([this](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      return Site.Answer(Request.Target);
    });
    QFile File(List);
    if (!File.open(QIODevice::WriteOnly)) return;
    for (int I = 0; I < Count; ++I) File.write(QByteArray::number(FirstSyntheticTid + I) + '\n');
  }

  // One run of sentavi-scan over the whole list, MembersAtOnce at a time, its six transfers
  // shared, the service at Address: its wall time from the program's start to its end, or less
  // than 0 when it did not report every member as the sample site says.
  double Survey(int MembersAtOnce, const QString& Address) {
    QFile::remove(Reports);
    const QStringList Arguments = {QStringLiteral("--main-site"),
                                   Address,
                                   QStringLiteral("--minihome"),
                                   Address,
                                   QStringLiteral("--members-at-once"),
                                   QString::number(MembersAtOnce),
                                   QStringLiteral("--format"),
                                   QStringLiteral("jsonl"),
                                   QStringLiteral("--quiet"),
                                   QStringLiteral("--output"),
                                   Reports};
    QProcess Scan;
    Scan.setStandardInputFile(List);
    Scan.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const TClock::time_point Begin = TClock::now();
    Scan.start(QStringLiteral(SENTAVI_SCAN_PROGRAM), Arguments);
    // Every sample member ends as it should, some not scanned (invalid or blocked): 0 to 3.
    if (!Scan.waitForFinished(600000) || Scan.exitStatus() != QProcess::NormalExit ||
        Scan.exitCode() > 3)
      return -1;
    const double Seconds = SecondsSince(Begin);
    QFile Written(Reports);
    if (!Written.open(QIODevice::ReadOnly) || Written.readAll().count('\n') != Count) return -1;
    return Seconds;
  }
};

// Surveys of the whole list with --members-at-once MembersAtOnce, the service at Address, and
// the pages they asked for sent again by libcurl alone, six at a time, in the order the service
// received them. Each iteration times one survey and one replay, taking turns at going first;
// the ratio counter of a repetition is its surveys' time over its replays'. The replay sends
// the requests of the first survey of the benchmark.
void TimeSurveys(benchmark::State& State, TSurveySite& Survey, int MembersAtOnce,
                 const QString& Address) {
  if (Survey.Survey(MembersAtOnce, Address) < 0) {
    State.SkipWithError("the survey did not report every member");
    return;
  }
  const std::vector<TReplayRequest> Requests = ReplayRequests(Survey.Service.Requests(), Address);
  auto Replay = [&] {
    const TClock::time_point Begin = TClock::now();
    return ReplayAtOnce(Requests, ReplayConnections) ? SecondsSince(Begin) : -1.0;
  };

  double SurveySeconds = 0;
  double ReplaySeconds = 0;
  bool SurveyFirst = true;
  for (auto _ : State) {
    Survey.Service.ClearRequests();
    double ThisSurvey = 0;
    double ThisReplay = 0;
    if (SurveyFirst) {
      ThisSurvey = Survey.Survey(MembersAtOnce, Address);
      ThisReplay = Replay();
    } else {
      ThisReplay = Replay();
      ThisSurvey = Survey.Survey(MembersAtOnce, Address);
    }
    SurveyFirst = !SurveyFirst;
    if (ThisSurvey < 0 || ThisReplay < 0) {
      State.SkipWithError(ThisSurvey < 0 ? "the survey did not report every member"
                                         : "a replayed request failed");
      break;
    }
    State.SetIterationTime(ThisSurvey);
    SurveySeconds += ThisSurvey;
    ReplaySeconds += ThisReplay;
  }
  Survey.Service.ClearRequests();
  State.counters["members"] = Survey.Count;
  State.counters["requests"] = static_cast<double>(Requests.size());
  State.counters["replay_ms"] =
      benchmark::Counter(ReplaySeconds * 1000, benchmark::Counter::kAvgIterations);
  State.counters["ratio"] = ReplaySeconds > 0 ? SurveySeconds / ReplaySeconds : 0;
}

// SurveyMembers members on loopback, where a request costs a fraction of a millisecond.
void SurveyThroughput(benchmark::State& State) {
  TSurveySite Survey(SurveyMembers);
  TimeSurveys(State, Survey, static_cast<int>(State.range(0)), Survey.Service.Address());
}

// SlowLinkMembers members over a link of SlowLinkDelay each way (DelayProxy), where a request
// costs a round trip and the pages of one member that wait for each other leave transfers idle.
void SurveyOverSlowLink(benchmark::State& State) {
  TSurveySite Survey(SlowLinkMembers);
  TDelayProxy Proxy(Survey.Service.Port(), SlowLinkDelay);
  if (!Proxy.Ok()) {
    State.SkipWithError("the proxy could not listen");
    return;
  }
  TimeSurveys(State, Survey, static_cast<int>(State.range(0)), Proxy.Address());
}

}  // namespace

// A repetition takes seconds: five, whatever --benchmark_repetitions says, each of two
// iterations so that survey and replay each go first once.
BENCHMARK(SurveyThroughput)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5);
// A repetition takes ten seconds and more: three.
BENCHMARK(SurveyOverSlowLink)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
