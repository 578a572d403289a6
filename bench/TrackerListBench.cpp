// What the whole-host lookup costs: its list read at start-up, and read again warm.
#include "TrackerListBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <chrono>
#include <cstdio>

#include "Goals.h"
#include "MemoryProbe.h"
#include "scan/BundledLists.h"
#include "scan/TrackerHosts.h"

namespace {

using TClock = std::chrono::steady_clock;

// What the program pays when it starts: the bundled list read for the first time, in a process
// of its own that has read nothing of it before (its pages of the program file included). Each
// iteration is one such process.
void TrackerListStartUp(benchmark::State& State) {
  for (auto _ : State) {
    QProcess Probe;
    Probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Probe.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(TrackerListProbeOption)});
    if (!Probe.waitForFinished(60000) || Probe.exitCode() != 0) {
      State.SkipWithError("the probe failed");
      break;
    }
    const QList<QByteArray> Fields = Probe.readAllStandardOutput().trimmed().split(' ');
    if (Fields.size() != 4 || Fields[3].toLong() == 0) {
      State.SkipWithError("the probe read no hosts");
      break;
    }
    const double Us = Fields[2].toDouble();
    State.SetIterationTime(Us / 1e6);
    State.counters["build_ms"] = Us / 1000;
    State.counters["resident_mb"] = (Fields[1].toDouble() - Fields[0].toDouble()) * 1024 / 1e6;
    State.counters["hosts"] = Fields[3].toDouble();
  }
}

// Reading the list again, with everything warm: the parser's own cost, and what its table
// takes beside the list.
void BuildTrackerHosts(benchmark::State& State) {
  const auto Lists = BundledListsOf(TListRole::WholeHosts);
  if (Lists.empty()) {
    State.SkipWithError("no list for the whole-host lookup");
    return;
  }
  const QByteArray Text = Lists.front().first;
  qsizetype Hosts = 0;
  qsizetype TableBytes = 0;
  for (auto _ : State) {
    const TTrackerHosts Read(Text);
    Hosts = Read.Size();
    TableBytes = Read.TableBytes();
    benchmark::DoNotOptimize(Hosts);
  }
  State.counters["hosts"] = static_cast<double>(Hosts);
  State.counters["table_mb"] = static_cast<double>(TableBytes) / 1e6;
  State.counters["list_mb"] = static_cast<double>(Text.size()) / 1e6;
}

}  // namespace

int RunTrackerListProbe() {
  const long Before = ProcessStatusKiB("VmRSS");
  const TClock::time_point Begin = TClock::now();
  const qsizetype Hosts = BundledTrackerHosts().Size();
  const double Us = std::chrono::duration<double, std::micro>(TClock::now() - Begin).count();
  const long After = ProcessStatusKiB("VmRSS");
  std::printf("%ld %ld %.0f %lld\n", Before, After, Us, static_cast<long long>(Hosts));
  return 0;
}

BENCHMARK(TrackerListStartUp)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("max", Highest);
BENCHMARK(BuildTrackerHosts)->Unit(benchmark::kMillisecond);
