// The medians of every benchmark, and each goal printed beside the ratio measured in this run.
#include "Goals.h"

#include <algorithm>
#include <cstdio>
#include <optional>

double Highest(const std::vector<double>& Values) {
  return Values.empty() ? 0 : *std::max_element(Values.begin(), Values.end());
}

void TMedianReporter::ReportRuns(const std::vector<Run>& Reports) {
  for (const Run& R : Reports) {
    if (R.error_occurred) {
      FShown.push_back(R);
      continue;
    }
    if (R.run_type != Run::RT_Aggregate) continue;
    std::string Key = R.run_name.function_name;
    if (!R.run_name.args.empty()) Key += "/" + R.run_name.args;
    TMeasured& M = FMedians[Key];
    if (R.aggregate_name == "max") {
      for (const auto& [Name, Counter] : R.counters) M.Highest[Name] = Counter.value;
    }
    if (R.aggregate_name != "median") continue;
    FShown.push_back(R);
    const double PerSecond = benchmark::GetTimeUnitMultiplier(R.time_unit);
    M.RealSeconds = R.GetAdjustedRealTime() / PerSecond;
    M.CpuSeconds = R.GetAdjustedCPUTime() / PerSecond;
    for (const auto& [Name, Counter] : R.counters) M.Counters[Name] = Counter.value;
  }
}

void TMedianReporter::Finalize() {
  std::sort(FShown.begin(), FShown.end(),
            [](const Run& A, const Run& B) { return A.benchmark_name() < B.benchmark_name(); });
  // Runs with the same counters share one heading.
  for (size_t First = 0; First < FShown.size();) {
    size_t End = First + 1;
    auto SameCounters = [](const Run& A, const Run& B) {
      if (A.counters.size() != B.counters.size()) return false;
      for (auto I = A.counters.begin(), J = B.counters.begin(); I != A.counters.end(); ++I, ++J) {
        if (I->first != J->first) return false;
      }
      return true;
    };
    while (End < FShown.size() && SameCounters(FShown[First], FShown[End])) ++End;
    ConsoleReporter::ReportRuns({FShown.begin() + First, FShown.begin() + End});
    First = End;
  }
  ConsoleReporter::Finalize();
}

namespace {

enum TClock { Cpu, Wall };

// Numerator over denominator, each a median time divided by the units it covered (items,
// characters, appends); at most Limit. A goal without a denominator is a ratio that the
// numerator's benchmark measured itself, pairwise, as the counter "ratio".
struct TRatioGoal {
  const char* What;
  const char* Numerator;
  double NumeratorUnits;
  const char* Denominator;
  double DenominatorUnits;
  double Limit;
  TClock Clock;
};

// CPU time where the work is all on this thread, so that time spent descheduled on a busy
// machine counts for neither side; wall time where waiting is part of the work.
const TRatioGoal Goals[] = {
    {"cursor: per item, n=100,000 / n=100", "CursorReadItems/100000", 100000, "CursorReadItems/100",
     100, 1.5, Cpu},
    {"cursor: n=100,000 / bare indexOf", "CursorReadItems/100000", 100000, "BareIndexOf/100000",
     100000, 2.0, Cpu},
    {"classifier: per char, 1 MiB / 1 KiB", "InspectContent/1048576", 1048576,
     "InspectContent/1024", 1024, 1.5, Cpu},
    {"classifier: with the tracker list / without", "ClassifyContent/1048576/1", 1,
     "ClassifyContent/1048576/0", 1, 1.2, Cpu},
    {"hostile post, joined literals: per char, 1 MiB / 64 KiB", "ClassifyHostilePost/1048576/0",
     1048576, "ClassifyHostilePost/65536/0", 65536, 1.5, Cpu},
    {"hostile post, pictures: per char, 1 MiB / 64 KiB", "ClassifyHostilePost/1048576/1", 1048576,
     "ClassifyHostilePost/65536/1", 65536, 1.5, Cpu},
    {"hostile post, nested groups: per char, 1 MiB / 64 KiB", "ClassifyHostilePost/1048576/2",
     1048576, "ClassifyHostilePost/65536/2", 65536, 1.5, Cpu},
    {"hostile post, a long name joined: per char, 1 MiB / 64 KiB", "ClassifyHostilePost/1048576/3",
     1048576, "ClassifyHostilePost/65536/3", 65536, 1.5, Cpu},
    {"event log: per append, n=10,000 / n=10", "AppendLogToPane/10000", 1, "AppendLogToPane/10", 1,
     1.5, Wall},
    {"decoding: 1 MiB CP949 / bare iconv", "DecodeCp949", 1, "BareIconv", 1, 1.2, Cpu},
    {"scan: wall time / plain libcurl replay", "DetailedScan", 1, nullptr, 1, 1.5, Wall},
    {"hostile photo list: per byte, 16 MiB / 1 MiB", "HostilePhotoList/16777216", 16 << 20,
     "HostilePhotoList/1048576", 1 << 20, 2.0, Wall},
    {"hostile diary day: per byte, 16 MiB / 1 MiB", "HostileDiaryDay/16777216", 16 << 20,
     "HostileDiaryDay/1048576", 1 << 20, 2.0, Wall},
    {"hostile intro list: per byte, 16 MiB / 1 MiB", "HostileIntroList/16777216", 16 << 20,
     "HostileIntroList/1048576", 1 << 20, 2.0, Wall},
    {"hostile board list: per byte, 16 MiB / 1 MiB", "HostileBoardList/16777216", 16 << 20,
     "HostileBoardList/1048576", 1 << 20, 2.0, Wall},
    {"seen list: per lookup, 50 long keys / 1 key", "SeenListLookup/50", 1, "SeenListLookup/1", 1,
     2.0, Cpu},
};

std::optional<double> PerUnit(const std::map<std::string, TMeasured>& Medians, const char* Name,
                              double Units, TClock Clock) {
  const auto It = Medians.find(Name);
  if (It == Medians.end()) return std::nullopt;
  return (Clock == Wall ? It->second.RealSeconds : It->second.CpuSeconds) / Units;
}

std::string Format(const char* Pattern, double Value) {
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, Pattern, Value);
  return Buffer;
}

// A counter of one benchmark at most Limit: its median over the repetitions, or its highest
// where a single repetition over the limit already misses (how many connections were open).
struct TLimitGoal {
  const char* What;
  const char* Benchmark;
  const char* Counter;
  double Limit;
  const char* Pattern;  // the figure's printf format, for the limit and the value alike
  bool Highest;
};

const TLimitGoal Limits[] = {
    {"slow link 25 ms: scan / one-at-a-time floor", "SlowLinkScan/25", "ratio", 0.19, "%.3fx",
     false},
    {"slow link 100 ms: scan / one-at-a-time floor", "SlowLinkScan/100", "ratio", 0.185, "%.3fx",
     false},
    {"slow link 25 ms: scan / its critical path", "SlowLinkScan/25", "path_ratio", 1.15, "%.2fx",
     false},
    {"slow link: connections at once, highest", "SlowLinkScan/25", "connections", 6, "%.0f", true},
    {"slow link: longest stretch without events", "SlowLinkScan/25", "gap_ms", 30, "%.0f ms",
     false},
    {"stalled server: Stop to idle controls", "StalledStop", "stop_ms", 100, "%.0f ms", false},
    {"stalled server: longest stretch without events", "StalledStop", "gap_ms", 50, "%.0f ms",
     false},
    {"stalled verification: Stop to idle controls", "StalledVerificationStop", "stop_ms", 100,
     "%.0f ms", false},
    {"tracker list: read at start-up", "TrackerListStartUp", "build_ms", 30, "%.1f ms", true},
    {"tracker list: resident after reading it", "TrackerListStartUp", "resident_mb", 8, "%.2f MB",
     true},
    {"tracker lists: all read at start-up", "FilterRulesStartUp", "build_ms", 80, "%.1f ms", true},
    {"network rules: a typical request matched", "MatchRequests", "us_per_request", 4, "%.2f us",
     false},
    {"tracker lists: resident after reading them all", "FilterRulesStartUp", "resident_mb", 30,
     "%.2f MB", true},
    {"sentavi-scan: RSS, 1,000th scan over 10th", "CommandLineList", "rss_growth_mb", 5, "%.2f MB",
     true},
    {"sentavi-scan: per scan of 1,000 / single scan", "CommandLineList", "ratio", 1.2, "%.2fx",
     false},
    {"sentavi-scan: text reports unlike the panes", "CommandLineTextReports", "differing", 0,
     "%.0f", true},
    {"survey: 4 members at once / replay at 6 conns", "SurveyThroughput/4", "ratio", 1.0, "%.2fx",
     false},
    {"summary of 100,000 reports: peak RSS", "SurveySummary/100000/1/0", "peak_mb", 64, "%.1f MB",
     true},
    {"summary of 100,000 reports against them: peak", "SurveySummary/100000/1/1", "peak_mb", 64,
     "%.1f MB", true},
    {"summary of 100,000 reports twice as long: peak", "SurveySummary/100000/4/0", "peak_mb", 64,
     "%.1f MB", true},
};

}  // namespace

std::vector<TGoalLine> RatioGoals(const std::map<std::string, TMeasured>& Medians) {
  std::vector<TGoalLine> Lines;
  for (const TRatioGoal& G : Goals) {
    TGoalLine Line{G.What, Format("<= %.2fx", G.Limit), "-", TGoalLine::NotRun};
    std::optional<double> Measured;
    if (G.Denominator == nullptr) {
      const auto It = Medians.find(G.Numerator);
      if (It != Medians.end() && It->second.Counters.count("ratio")) {
        Measured = It->second.Counters.at("ratio");
      }
    } else {
      const auto Top = PerUnit(Medians, G.Numerator, G.NumeratorUnits, G.Clock);
      const auto Bottom = PerUnit(Medians, G.Denominator, G.DenominatorUnits, G.Clock);
      if (Top && Bottom && *Bottom > 0) Measured = *Top / *Bottom;
    }
    if (Measured) {
      const double Ratio = *Measured;
      Line.Measured = Format("%.2fx", Ratio);
      Line.Outcome = Ratio <= G.Limit ? TGoalLine::Ok : TGoalLine::Missed;
    }
    Lines.push_back(Line);
  }
  return Lines;
}

TGoalLine RequestCountGoal(const std::map<std::string, TMeasured>& Medians) {
  // The diary may ask for one list page ahead that it never reads; one more is allowed beside it.
  TGoalLine Line{"scan: requests sent / implied by the crawlers", "<= expected + 2", "-",
                 TGoalLine::NotRun};
  const auto It = Medians.find("DetailedScan");
  if (It == Medians.end()) return Line;
  const double Sent =
      It->second.Counters.count("requests") ? It->second.Counters.at("requests") : -1;
  const double Expected =
      It->second.Counters.count("expected") ? It->second.Counters.at("expected") : -1;
  Line.Goal = Format("<= %.0f", Expected + 2);
  Line.Measured = Format("%.0f", Sent);
  Line.Outcome =
      Sent >= Expected && Sent <= Expected + 2 && Sent > 0 ? TGoalLine::Ok : TGoalLine::Missed;
  return Line;
}

std::vector<TGoalLine> LimitGoals(const std::map<std::string, TMeasured>& Medians) {
  std::vector<TGoalLine> Lines;
  for (const TLimitGoal& G : Limits) {
    TGoalLine Line{G.What, "<= " + Format(G.Pattern, G.Limit), "-", TGoalLine::NotRun};
    const auto It = Medians.find(G.Benchmark);
    if (It != Medians.end()) {
      const std::map<std::string, double>& Values =
          G.Highest ? It->second.Highest : It->second.Counters;
      const auto Value = Values.find(G.Counter);
      if (Value != Values.end()) {
        Line.Measured = Format(G.Pattern, Value->second);
        Line.Outcome = Value->second <= G.Limit ? TGoalLine::Ok : TGoalLine::Missed;
      }
    }
    Lines.push_back(Line);
  }
  return Lines;
}

void PrintGoals(const std::vector<TGoalLine>& Lines) {
  std::printf("\n%-48s %-12s %-12s %s\n", "goal", "target", "measured", "");
  for (const TGoalLine& L : Lines) {
    const char* Outcome = L.Outcome == TGoalLine::Ok       ? "ok"
                          : L.Outcome == TGoalLine::Missed ? "MISSED"
                                                           : "not run";
    std::printf("%-48s %-12s %-12s %s\n", L.What.c_str(), L.Goal.c_str(), L.Measured.c_str(),
                Outcome);
  }
}
