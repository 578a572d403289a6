// The benchmark program: runs the benchmarks or a probe, then prints each goal beside its ratio.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLineBench.h"
#include "FilterRulesBench.h"
#include "Goals.h"
#include "MemoryProbe.h"
#include "TrackerListBench.h"
#include "ui/StartUp.h"

namespace {

QtMessageHandler QtDefaultHandler = nullptr;

// The offscreen platform says for every window that it cannot pass size hints on; that is no
// news in a benchmark and would bury the table.
void QuietOffscreen(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Message.contains(QStringLiteral("propagateSizeHints"))) return;
  QtDefaultHandler(Type, Context, Message);
}

}  // namespace

// Runs every benchmark (or those a --benchmark_filter names), then prints each goal beside the
// ratio measured in this one run. Options of Google Benchmark given on the command line win
// over the defaults below.
int main(int argc, char** argv) {
  // Set here, not in the environment: the window must never need a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QtDefaultHandler = qInstallMessageHandler(QuietOffscreen);
  TStartUp StartUp(argc, argv);
  if (!StartUp.Ok()) return 1;
  if (argc == 4 && std::string(argv[1]) == MemoryProbeOption) {
    return RunMemoryProbe(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  if (argc == 3 && std::string(argv[1]) == CommandLineProbeOption)
    return RunCommandLineProbe(QString::fromLocal8Bit(argv[2]));
  if (argc == 2 && std::string(argv[1]) == TrackerListProbeOption) return RunTrackerListProbe();
  if (argc == 2 && std::string(argv[1]) == FilterRulesProbeOption) return RunFilterRulesProbe();

  // Medians over repetitions, the repetitions of all benchmarks interleaved, so that a busy
  // spell of the machine falls on both sides of a ratio alike.
  std::vector<std::string> Arguments = {argv[0], "--benchmark_repetitions=9",
                                        "--benchmark_enable_random_interleaving=true",
                                        "--benchmark_report_aggregates_only=true"};
  for (int I = 1; I < argc; ++I) Arguments.emplace_back(argv[I]);
  std::vector<char*> Pointers;
  for (std::string& A : Arguments) Pointers.push_back(A.data());
  int Count = static_cast<int>(Pointers.size());
  benchmark::Initialize(&Count, Pointers.data());
  if (benchmark::ReportUnrecognizedArguments(Count, Pointers.data())) return 1;

  TMedianReporter Reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();

  std::vector<TGoalLine> Lines = RatioGoals(Reporter.Medians());
  Lines.push_back(RequestCountGoal(Reporter.Medians()));
  // Measured with the scan benchmark only, since it takes a scan of its own.
  if (Reporter.Medians().count("DetailedScan")) {
    Lines.push_back(MemoryGoal(QCoreApplication::applicationFilePath()));
    Lines.push_back(CapMemoryGoal(QCoreApplication::applicationFilePath()));
  }
  for (const TGoalLine& Line : LimitGoals(Reporter.Medians())) Lines.push_back(Line);
  PrintGoals(Lines);
  return 0;
}
