#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// What one benchmark measured: medians over its repetitions, one iteration each.
struct TMeasured {
  double RealSeconds = 0;
  double CpuSeconds = 0;
  std::map<std::string, double> Counters;
  // The highest value of each counter over the repetitions, for benchmarks that compute the
  // statistic "max".
  std::map<std::string, double> Highest;
};

// The statistic "max" of a benchmark's repetitions (ComputeStatistics("max", Highest)): for
// goals that one repetition over the limit already misses.
double Highest(const std::vector<double>& Values);

// Keeps the median of every benchmark, by name and arguments ("CursorReadItems/100"), whatever
// else the full name carries, and prints them as one table at the end: with the repetitions
// interleaved, the runs come in no useful order.
class TMedianReporter : public benchmark::ConsoleReporter {
 public:
  explicit TMedianReporter(OutputOptions Options) : ConsoleReporter(Options) {}
  void ReportRuns(const std::vector<Run>& Reports) override;
  void Finalize() override;
  const std::map<std::string, TMeasured>& Medians() const { return FMedians; }

 private:
  std::map<std::string, TMeasured> FMedians;
  std::vector<Run> FShown;
};

// One line of the closing table: what is aimed at, what was measured, and whether it holds.
struct TGoalLine {
  std::string What;
  std::string Goal;
  std::string Measured;
  enum TOutcome { Ok, Missed, NotRun } Outcome = NotRun;
};

// The goals that are ratios of two medians of the same run.
std::vector<TGoalLine> RatioGoals(const std::map<std::string, TMeasured>& Medians);
// The scan's request count against the count the crawlers imply.
TGoalLine RequestCountGoal(const std::map<std::string, TMeasured>& Medians);

// The goals that a counter stays at or under: the slow link's and the stalled server's.
std::vector<TGoalLine> LimitGoals(const std::map<std::string, TMeasured>& Medians);

void PrintGoals(const std::vector<TGoalLine>& Lines);
