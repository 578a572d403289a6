// What the network rules cost: reading the lists at start-up, and matching requests.
#include "FilterRulesBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <vector>

#include "Goals.h"
#include "MemoryProbe.h"
#include "scan/BundledLists.h"
#include "scan/FilterRules.h"

namespace {

using TClock = std::chrono::steady_clock;

// The start-up cost: the lists read for the first time in a process of their own, the
// program file's pages of them included. Each iteration is one such process.
void FilterRulesStartUp(benchmark::State& State) {
  for (auto _ : State) {
    QProcess Probe;
    Probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Probe.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(FilterRulesProbeOption)});
    if (!Probe.waitForFinished(60000) || Probe.exitCode() != 0) {
      State.SkipWithError("the probe failed");
      break;
    }
    const QList<QByteArray> Fields = Probe.readAllStandardOutput().trimmed().split(' ');
    if (Fields.size() != 4 || Fields[3].toLong() == 0) {
      State.SkipWithError("the probe read no rules");
      break;
    }
    const double Us = Fields[2].toDouble();
    State.SetIterationTime(Us / 1e6);
    State.counters["build_ms"] = Us / 1000;
    State.counters["resident_mb"] = (Fields[1].toDouble() - Fields[0].toDouble()) * 1024 / 1e6;
    State.counters["rules"] = Fields[3].toDouble();
  }
}

// The lists read again with everything warm: the reader's and the index's own cost, and what
// the rules and their index take beside the lists.
void BuildFilterRules(benchmark::State& State) {
  const auto Lists = BundledListsOf(TListRole::NetworkRules);
  qsizetype Rules = 0;
  qsizetype TableBytes = 0;
  for (auto _ : State) {
    TFilterRules Read;
    Read.AddLists(Lists);
    Rules = Read.Size();
    TableBytes = Read.TableBytes();
    benchmark::DoNotOptimize(Rules);
  }
  State.counters["rules"] = static_cast<double>(Rules);
  State.counters["table_mb"] = static_cast<double>(TableBytes) / 1e6;
}

// Requests of the kinds posts make: trackers' embed codes, ordinary pictures, videos, fonts and
// pages of many path segments and query parameters, most blocked by nothing.
std::vector<std::pair<QString, TRequestType>> SampleRequests() {
  using enum TRequestType;
  std::vector<std::pair<QString, TRequestType>> Requests = {
      {QStringLiteral("https://wcs.naver.net/wcslog.js"), Script},
      {QStringLiteral("https://t1.daumcdn.net/kas/static/kp.js"), Script},
      {QStringLiteral("https://www.googletagmanager.com/gtag/js?id=G-ABCDEF1234"), Script},
      {QStringLiteral("https://connect.facebook.net/en_US/fbevents.js"), Script},
      {QStringLiteral("https://www.facebook.com/tr?id=1234567890&ev=PageView&noscript=1"), Image},
      {QStringLiteral("https://www.clarity.ms/tag/abcdefghij"), Script},
      {QStringLiteral("https://static.hotjar.com/c/hotjar-123456.js?sv=6"), Script},
      {QStringLiteral("https://www.youtube.com/embed/dQw4w9WgXcQ?rel=0"), Subdocument},
      {QStringLiteral("https://fonts.googleapis.com/css2?family=Nanum+Gothic&display=swap"),
       Stylesheet},
      {QStringLiteral("https://map.naver.com/p/entry/place/12345678"), Subdocument},
  };
  for (int I = 0; I < 90; ++I) {
    Requests.emplace_back(
        QStringLiteral("https://t1.daumcdn.net/cfile/tistory/%1ABCDEF%2.jpg").arg(I * 7919).arg(I),
        Image);
    Requests.emplace_back(
        QStringLiteral("http://photo.example/album/2009/%1/trip-%2.png?w=640&h=480&v=%3")
            .arg(I % 12)
            .arg(I)
            .arg(I * 31),
        Image);
  }
  return Requests;
}

void MatchRequests(benchmark::State& State) {
  const TFilterRules& Rules = BundledFilterRules();
  const auto Requests = SampleRequests();
  const QString Page = QStringLiteral("minihome.minihome.example");
  qsizetype Blocked = 0;
  for (auto _ : State) {
    Blocked = 0;
    for (const auto& [Url, Type] : Requests) Blocked += Rules.Match(Url, Type, Page).Blocks();
    benchmark::DoNotOptimize(Blocked);
  }
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Requests.size()));
  State.counters["blocked"] = static_cast<double>(Blocked);
}

// A URL at the length matching reads, of many short tokens: the most one request can cost.
void MatchLongUrl(benchmark::State& State) {
  const TFilterRules& Rules = BundledFilterRules();
  QString Url = QStringLiteral("http://photo.example/");
  while (Url.size() < 8192) Url += QStringLiteral("a/b-c.d?e=f&");
  for (auto _ : State)
    benchmark::DoNotOptimize(Rules.Match(Url, TRequestType::Image, u"minihome.minihome.example"));
  State.SetItemsProcessed(State.iterations());
}

}  // namespace

int RunFilterRulesProbe() {
  const long Before = ProcessStatusKiB("VmRSS");
  const TClock::time_point Begin = TClock::now();
  const qsizetype Rules = BundledFilterRules().Size();
  const double Us = std::chrono::duration<double, std::micro>(TClock::now() - Begin).count();
  const long After = ProcessStatusKiB("VmRSS");
  std::printf("%ld %ld %.0f %lld\n", Before, After, Us, static_cast<long long>(Rules));
  return 0;
}

BENCHMARK(FilterRulesStartUp)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", Highest);
BENCHMARK(BuildFilterRules)->Unit(benchmark::kMillisecond);
BENCHMARK(MatchRequests)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchLongUrl)->Unit(benchmark::kMicrosecond);
