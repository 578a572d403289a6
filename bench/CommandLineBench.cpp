// sentavi-scan over a long list (its memory and time per scan) and its text reports.
#include "CommandLineBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchSite.h"
#include "MemoryProbe.h"
#include "SampleScans.h"
#include "SampleSite.h"
#include "cli/CommandLineScan.h"
#include "loopback/LoopbackService.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int ListLength = 1000;
constexpr int FirstPart = 10;

TScanOptions ProbeOptions(const QString& Address) {
  TScanOptions Options;
  Options.Hosts = {Address, Address};
  Options.Format = &JsonlFormat;
  return Options;
}

// The sample members in the order the site lists them, over and over: Length targets.
std::vector<TTarget> MemberList(int Length) {
  const TSampleSite Site;
  std::vector<TTarget> Targets;
  for (int I = 0; I < Length; ++I)
    Targets.push_back({Site.Members()[I % Site.Members().size()].TID, false});
  return Targets;
}

double MicrosecondsSince(TClock::time_point Begin) {
  return std::chrono::duration<double, std::micro>(TClock::now() - Begin).count();
}

// 1,000 scans of sample members in one run of sentavi-scan, in a process of their own (the
// probe, so that only the run's memory is measured): the resident size after the last against
// that after the tenth, and the time per scan against a single scan's. A single scan is a run
// of one target; its time is the median over runs of each member alone, after a first round
// that sets up what every scan reuses.
void CommandLineList(benchmark::State& State) {
  TLoopbackService Service;
  // The whole sample site, every member on it.
  ServeSite(Service, LargeMember());
  for (auto _ : State) {
    QProcess Probe;
    Probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Probe.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(CommandLineProbeOption), Service.Address()});
    if (!Probe.waitForFinished(600000) || Probe.exitCode() != 0) {
      State.SkipWithError("the probe failed");
      break;
    }
    const QList<QByteArray> Fields = Probe.readAllStandardOutput().trimmed().split(' ');
    if (Fields.size() != 5 || Fields[4] != "1") {
      State.SkipWithError("a scan of the probe did not run as the sample site says");
      break;
    }
    const double GrowthKiB = Fields[1].toDouble() - Fields[0].toDouble();
    const double SingleUs = Fields[2].toDouble();
    const double PerScanUs = Fields[3].toDouble();
    State.SetIterationTime(PerScanUs / 1e6);
    State.counters["rss_growth_mb"] = GrowthKiB * 1024 / 1e6;
    State.counters["single_ms"] = SingleUs / 1000;
    State.counters["per_scan_ms"] = PerScanUs / 1000;
    State.counters["ratio"] = SingleUs > 0 ? PerScanUs / SingleUs : 0;
    Service.ClearRequests();
  }
}

// The text reports of every scan of data/e2e/, from the run's own code with the clock the
// window's files were written with: the panes must be the window's, byte for byte, stamps and
// elapsed time included. Counts the files they differ from.
void CommandLineTextReports(benchmark::State& State) {
  TLoopbackService Service;
  // The whole sample site, every member on it.
  ServeSite(Service, LargeMember());
  QTemporaryDir Folder;
  int Differing = 0;
  for (auto _ : State) {
    Differing = 0;
    for (const TSampleScan& Case : SampleScans) {
      const QString File = Folder.filePath(QString::fromLatin1(Case.Name));
      QFile::remove(File);
      TScanOptions Options = ProbeOptions(Service.Address());
      Options.Format = &TextFormat;
      Options.Kind = &ScanKinds[Case.Kind];
      TReportOutput Output(File, *Options.Format);
      TProgressLine Progress(false);
      TCommandLineScan Run(Options, Output, Progress);
      const QDateTime Now(QDate(2009, 1, 28), QTime(14, 3, 5));
      Run.Engine().WallClock = {[Now] { return Now; }, QStringLiteral("-"), QStringLiteral(":"),
                                QStringLiteral(".")};
      Run.Engine().TickCounter = [Tick = uint32_t{4294967000u}]() mutable {
        const uint32_t Reading = Tick;
        Tick += 754;
        return Reading;
      };
      Run.Run({{QString::fromLatin1(Case.Target), Case.ByDomain}});
      QFile Report(File);
      QFile Expected(QStringLiteral(SENTAVI_E2E_DATA "/%1.txt").arg(QLatin1StringView(Case.Name)));
      if (!Report.open(QIODevice::ReadOnly) || !Expected.open(QIODevice::ReadOnly)) {
        ++Differing;
        continue;
      }
      QByteArray Text = Report.readAll();
      // The report's header line comes before the panes, whose lines end in LF in a text
      // report and in CR LF in the window.
      Text.remove(0, Text.indexOf("\n") + 1);
      if (Text != Expected.readAll().replace("\r\n", "\n")) {
        std::fprintf(stderr, "%s: the text report differs from the window's panes\n", Case.Name);
        ++Differing;
      }
    }
  }
  State.counters["differing"] = Differing;
  State.counters["cases"] = std::size(SampleScans);
}

}  // namespace

int RunCommandLineProbe(const QString& Address) {
  QTemporaryDir Folder;
  const QString File = Folder.filePath(QStringLiteral("reports.jsonl"));
  TReportOutput Output(File, JsonlFormat);
  TProgressLine Progress(false);
  const std::vector<TTarget> Members = MemberList(static_cast<int>(TSampleSite().Members().size()));
  const TScanOptions Options = ProbeOptions(Address);
  // Each member's scan ends as the sample site says: 0 to 3, never a failed output.
  bool AsExpected = true;
  auto Scan = [&](TCommandLineScan& Run, const std::vector<TTarget>& Targets) {
    AsExpected = AsExpected && Run.Run(Targets) <= 3;
  };

  std::vector<double> Singles;
  {
    TCommandLineScan First(Options, Output, Progress);
    Scan(First, Members);
  }
  for (int Round = 0; Round < 3; ++Round) {
    for (const TTarget& Member : Members) {
      TCommandLineScan Single(Options, Output, Progress);
      const TClock::time_point Begin = TClock::now();
      Scan(Single, {Member});
      Singles.push_back(MicrosecondsSince(Begin));
    }
  }
  // Each member's time weighs alike: the median of the rounds' means.
  std::vector<double> RoundMeans;
  for (size_t Round = 0; Round < 3; ++Round) {
    double Sum = 0;
    for (size_t I = 0; I < Members.size(); ++I) Sum += Singles[Round * Members.size() + I];
    RoundMeans.push_back(Sum / static_cast<double>(Members.size()));
  }
  std::sort(RoundMeans.begin(), RoundMeans.end());

  const std::vector<TTarget> List = MemberList(ListLength);
  TCommandLineScan Run(Options, Output, Progress);
  Scan(Run, {List.begin(), List.begin() + FirstPart});
  const long AfterTenth = ProcessStatusKiB("VmRSS");
  const TClock::time_point Begin = TClock::now();
  Scan(Run, {List.begin() + FirstPart, List.end()});
  const double PerScan = MicrosecondsSince(Begin) / (ListLength - FirstPart);
  const long AfterLast = ProcessStatusKiB("VmRSS");
  std::printf("%ld %ld %.1f %.1f %d\n", AfterTenth, AfterLast, RoundMeans[1], PerScan,
              AsExpected ? 1 : 0);
  return 0;
}

BENCHMARK(CommandLineList)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", Highest);
// Repeated only for the statistics the goals read: every repetition must find no difference.
BENCHMARK(CommandLineTextReports)->Iterations(1)->Repetitions(2)->ComputeStatistics("max", Highest);
