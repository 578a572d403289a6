// sentavi-scan --summary over a survey of synthetic reports: its peak resident size and its time.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <chrono>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Goals.h"
#include "MemoryProbe.h"
#include "cli/Provenance.h"
#include "scan/ScanReport.h"
#include "scan/ScanTexts.h"

extern char** environ;

namespace {

// The hosts the synthetic members' findings name, each with the list or table of one of three
// kinds, so that a survey has as many services.
constexpr int ServicePool = 300;

// The finding of service Service in Section, as the classifier writes one, its excerpt Repeat
// times the tag it quotes.
TScanFinding SyntheticFinding(int Service, TCheckItem Section, const QDateTime& When, int Repeat) {
  const QString Host = QStringLiteral("tracker%1.example").arg(Service);
  const QString Caption = SectionOf(Section).Caption.toString();
  TScanFinding Finding;
  Finding.Section = Caption;
  Finding.Level = flKnown;
  Finding.Description = Caption + QStringLiteral(" - 오늘의 일기 (2026.03.01 12:00)");
  Finding.Line = QStringLiteral("[http://%1] ").arg(Host) + Finding.Description;
  switch (Service % 3) {
    case 0:
      Finding.Rule = ScanTexts::KnownAddressRule(Host.toUpper());
      break;
    case 1:
      Finding.Rule = ScanTexts::TrackerListRule(QStringLiteral("EasyPrivacy"),
                                                QStringLiteral("||%1^").arg(Host));
      break;
    default:
      Finding.Rule = ScanTexts::LoggerSignatureRule(QStringLiteral("Counter"), Host);
  }
  Finding.Excerpt =
      QStringLiteral("<img src=\"http://%1/count.php?id=1234&amp;style=7\" width=\"1\">")
          .arg(Host)
          .repeated(Repeat);
  Finding.Url = QStringLiteral("http://minihome.example/diary/list?tid=50000000&page=1");
  Finding.When = When;
  return Finding;
}

// Member I of a survey: a tenth not scanned, a twentieth stopped, the rest completed, two in
// five of those with one to three tracker services (each found Repeat times), one in fifty
// with a page that got no answer. About 1.7 KB a report as JSON when Repeat is 1.
TScanReport SyntheticReport(int I, const QJsonObject& Provenance, int Repeat) {
  TScanReport Report;
  Report.Target = {QString::number(50000000 + I), false};
  Report.Items.fill(true);
  Report.Start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone(32400)).addSecs(I);
  Report.Provenance = Provenance;
  TScanEnd& End = Report.End;
  End.TID = Report.Target.Text;
  End.ElapsedMs = 900 + I % 700;
  End.Requests = 40;
  if (I % 20 < 2) {
    End.Kind = TScanEnd::Cancelled;
    End.Line = ScanTexts::InvalidTid;
    return Report;
  }
  End.OwnerName = QStringLiteral("회원%1").arg(I);
  if (I % 20 == 2) {
    End.Kind = TScanEnd::Stopped;
    End.Line = ScanTexts::Stopped;
    return Report;
  }
  End.Kind = TScanEnd::Completed;
  End.Line = ScanTexts::CompletedIn(QStringLiteral("1.2"));
  if (I % 5 < 2) {
    for (int K = 0; K <= I % 3; ++K) {
      const auto Section = static_cast<TCheckItem>(1 + (I + K) % 4);
      for (int Copy = 0; Copy < Repeat; ++Copy)
        Report.Findings.push_back(
            SyntheticFinding((I * 7 + K * 131) % ServicePool, Section, Report.Start, Repeat));
    }
    End.Trackers = static_cast<int32_t>(Report.Findings.size());
    End.Level = flKnown;
  }
  if (I % 50 == 0) {
    Report.UnreadablePages.push_back(
        {.Section = QStringLiteral("게시판"),
         .Url = QStringLiteral("http://minihome.example/board"),
         .Status = -1,
         .Line = ScanTexts::PageUnread(QStringLiteral("게시판"), ScanTexts::NoAnswer),
         .When = Report.Start});
    End.UnreadablePages = 1;
  }
  End.Verdict = End.Level > 0 ? ScanTexts::UsesTracker(End.OwnerName) : ScanTexts::NothingFound;
  return Report;
}

// A file of Members synthetic reports, written once per size for the whole run.
QString SyntheticSurvey(int Members, int Repeat, qint64& Bytes) {
  static QTemporaryDir Folder;
  static std::map<std::pair<int, int>, std::pair<QString, qint64>> Made;
  const auto Found = Made.find({Members, Repeat});
  if (Found != Made.end()) {
    Bytes = Found->second.second;
    return Found->second.first;
  }
  const QString Name =
      Folder.filePath(QStringLiteral("survey-%1-%2.jsonl").arg(Members).arg(Repeat));
  QFile File(Name);
  if (!File.open(QIODevice::WriteOnly)) return {};
  const QJsonObject MadeBy = Provenance(TScanOptions());
  for (int I = 0; I < Members; ++I) File.write(JsonlReport(SyntheticReport(I, MadeBy, Repeat)));
  Bytes = File.size();
  Made[{Members, Repeat}] = {Name, Bytes};
  return Name;
}

// Runs sentavi-scan --summary FILE --format jsonl (against FILE itself with Compared) and returns
// its peak resident size (VmHWM) in KiB, or -1 when it did not end with status 0. The peak is read
// from the child itself while it is held in the write of its summary, on a pipe of one page that is
// read only then: its rusage would not do, since a child's maximum counts the parent it was forked
// from.
long SummaryPeakKiB(const QString& File, bool Compared) {
  const QByteArray Program = SENTAVI_SCAN_PROGRAM;
  const QByteArray Path = File.toLocal8Bit();
  std::vector<char*> Arguments = {const_cast<char*>(Program.constData()),
                                  const_cast<char*>("--summary"), const_cast<char*>("--format"),
                                  const_cast<char*>("jsonl"), const_cast<char*>(Path.constData())};
  if (Compared) {
    Arguments.push_back(const_cast<char*>("--compare"));
    Arguments.push_back(const_cast<char*>(Path.constData()));
  }
  Arguments.push_back(nullptr);
  int Pipe[2];
  if (pipe2(Pipe, O_CLOEXEC) != 0) return -1;
  fcntl(Pipe[0], F_SETPIPE_SZ, 4096);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  pid_t Child = -1;
  const int Spawned =
      posix_spawn(&Child, Program.constData(), &Actions, nullptr, Arguments.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  long Peak = -1;
  if (Spawned == 0) {
    pollfd Ready{.fd = Pipe[0], .events = POLLIN, .revents = 0};
    // A summary of hundreds of services is far longer than the pipe holds.
    if (poll(&Ready, 1, -1) == 1) Peak = ProcessStatusKiB("VmHWM", Child);
    char Drain[65536];
    while (read(Pipe[0], Drain, sizeof Drain) > 0) {
    }
  }
  close(Pipe[0]);
  if (Spawned != 0) return -1;
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child) return -1;
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 && Peak > 0 ? Peak : -1;
}

// The summary of a survey of range(0) members whose findings are range(1) times as many and as
// long, against itself as the previous survey when range(2) is 1: its wall time, and its peak
// resident size against the reports' size, which it must not follow.
void SurveySummary(benchmark::State& State) {
  qint64 Bytes = 0;
  const QString File =
      SyntheticSurvey(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)), Bytes);
  if (File.isEmpty()) {
    State.SkipWithError("the synthetic reports could not be written");
    return;
  }
  long Peak = 0;
  for (auto _ : State) {
    const auto Begin = std::chrono::steady_clock::now();
    Peak = SummaryPeakKiB(File, State.range(2) == 1);
    State.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count());
    if (Peak < 0) {
      State.SkipWithError("sentavi-scan --summary failed");
      return;
    }
  }
  State.counters["peak_mb"] = static_cast<double>(Peak) / 1024;
  State.counters["reports_mb"] = static_cast<double>(Bytes) / (1024 * 1024);
}

}  // namespace

BENCHMARK(SurveySummary)
    ->Args({10000, 1, 0})
    ->Args({100000, 1, 0})
    ->Args({100000, 4, 0})
    ->Args({100000, 1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("max", Highest);
