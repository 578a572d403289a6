// The memory probe and its goals: the window's peak resident size idle and after a scan.
#include "MemoryProbe.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "BenchSite.h"
#include "loopback/LoopbackService.h"
#include "ui/MainForm.h"

long ProcessStatusKiB(const char* Field, long Pid) {
  QFile Status(Pid > 0 ? QStringLiteral("/proc/%1/status").arg(Pid)
                       : QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray Name = QByteArray(Field) + ':';
  for (const QByteArray& Line : Status.readAll().split('\n')) {
    if (Line.startsWith(Name)) return Line.mid(Name.size()).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

namespace {

// Peak resident set size of this process so far, in KiB, as the kernel keeps it; 0 if unknown.
long PeakResidentKiB() { return ProcessStatusKiB("VmHWM"); }

constexpr int ProbeRuns = 3;

// Runs the probe a few times against Address; the median peaks while idle and after the scan,
// in KiB, or nothing when a probe failed or its scan did not complete.
std::optional<std::pair<long, long>> ProbePeaks(const QString& ProgramPath, const QString& Address,
                                                const QString& TID);

template <typename T>
T Median(std::vector<T> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

std::optional<std::pair<long, long>> ProbePeaks(const QString& ProgramPath, const QString& Address,
                                                const QString& TID) {
  std::vector<long> Idle;
  std::vector<long> Scan;
  for (int Run = 0; Run < ProbeRuns; ++Run) {
    QProcess Probe;
    Probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Probe.start(ProgramPath, {QString::fromLatin1(MemoryProbeOption), Address, TID});
    if (!Probe.waitForFinished(300000) || Probe.exitCode() != 0) return std::nullopt;
    const QList<QByteArray> Fields = Probe.readAllStandardOutput().trimmed().split(' ');
    if (Fields.size() != 3 || Fields[2] != "1") return std::nullopt;
    Idle.push_back(Fields[0].toLong());
    Scan.push_back(Fields[1].toLong());
  }
  return std::make_pair(Median(Idle), Median(Scan));
}

// A member whose every page is exactly at the size cap: the markers a section needs, then
// blanks. The board links 30 posts and the diary 30 days; the first of each is answered only
// once no further view page has been asked for a while, so the others arrive and wait.
std::optional<TCannedAnswer> CapPage(const TLoopbackService& Service, const QByteArray& Target) {
  constexpr qint64 Cap = THttpLimits{}.MaxBodyBytes;
  auto AtCap = [](QByteArray Page) {
    Page.append(QByteArray(Cap - Page.size(), ' '));
    return TCannedAnswer::Page(Page);
  };
  auto Links = [](const QByteArray& Head, const QByteArray& Before, const QByteArray& After) {
    QByteArray Page = Head;
    for (int I = 1; I <= 30; ++I) Page += Before + QByteArray::number(I) + After;
    return Page;
  };
  const bool FirstView = Target.contains("item_seq=1&") || Target.contains("toyearmonday=D1&");
  if (FirstView) {
    // The list page's cursor steps over one character after its marker, hence the line breaks.
    int Seen = -1;
    for (int Round = 0; Round < 100; ++Round) {
      int Views = 0;
      for (const QByteArray& Asked : Service.RequestTargets())
        Views += Asked.contains("board_view") || Asked.contains("toyearmonday");
      if (Views == Seen) break;
      Seen = Views;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }
  if (Target.contains("pims_main4.asp")) return AtCap("parent.document.title = \"Cap:\"");
  if (Target.contains("board_list.asp") && Target.endsWith("cpage=1"))
    return AtCap(Links("<table class=\"board-list\">\r\n",
                       "<a href=\"board_view.asp?item_seq=", "&\">p</a>\r\n"));
  if (Target.contains("board_view.asp"))
    return AtCap("<b class=\"board-title\">P</b><div id='main_content'>x</div>");
  if (Target.contains("diary5_mydiary_list.asp") && Target.endsWith("cpage=1"))
    return AtCap(Links("<div class=\"diary-wrap\">\r\n",
                       "<a href=\"v.asp?list_type=1&toyearmonday=D", "#\">d</a>\r\n"));
  if (Target.contains("toyearmonday="))
    return AtCap("<em class=\"now-date\">D</em><span>X</span> " + Target.mid(Target.indexOf("=D")) +
                 " <br><div id=main_content>x</div>");
  if (Target.contains("i_profile_list.asp") && Target.endsWith("cpage=1"))
    return AtCap(
        "<span class=\"num none02\">I</span><span class=\"num none02\">S</span>"
        "<td id=main_content>x</td>");
  return AtCap("");
}

}  // namespace

int RunMemoryProbe(const QString& Address, const QString& TID) {
  TMainForm Form({Address, Address});
  SetUpDetailedScan(Form, TID);
  // An idle window has been painted and has handled what start-up queued.
  for (int I = 0; I < 10; ++I) QApplication::processEvents();
  const long Idle = PeakResidentKiB();
  Form.Button_ScanClick();
  const long Scan = PeakResidentKiB();
  std::printf("%ld %ld %d\n", Idle, Scan, ScanCompleted(Form) ? 1 : 0);
  return 0;
}

TGoalLine MemoryGoal(const QString& ProgramPath) {
  TGoalLine Line{"memory: peak RSS in scan / idle window", "<= 1.50x", "-", TGoalLine::NotRun};
  const TBenchSite Site = LargeMember();
  TLoopbackService Service;
  ServeSite(Service, Site);
  const auto Peaks = ProbePeaks(ProgramPath, Service.Address(), Site.TID);
  if (!Peaks) return Line;
  const auto [IdleKiB, ScanKiB] = *Peaks;
  if (IdleKiB <= 0) return Line;
  const double Ratio = static_cast<double>(ScanKiB) / static_cast<double>(IdleKiB);
  char Measured[96];
  std::snprintf(Measured, sizeof Measured, "%.2fx (%ld/%ld KiB)", Ratio, ScanKiB, IdleKiB);
  Line.Measured = Measured;
  Line.Outcome = Ratio <= 1.5 ? TGoalLine::Ok : TGoalLine::Missed;
  return Line;
}

TGoalLine CapMemoryGoal(const QString& ProgramPath) {
  constexpr double LimitMiB = 1.2 * 1000 * 1000 * 1000 / (1024 * 1024);
  TGoalLine Line{"memory: pages at the size cap, peak above idle", "<= 1144 MiB", "-",
                 TGoalLine::NotRun};
  TLoopbackService Service;
  Service.SetHandler(
      [&Service](const TRecordedRequest& Request) { return CapPage(Service, Request.Target); });
  const auto Peaks = ProbePeaks(ProgramPath, Service.Address(), QStringLiteral("1"));
  if (!Peaks) return Line;
  const double AboveMiB = static_cast<double>(Peaks->second - Peaks->first) / 1024;
  char Measured[96];
  std::snprintf(Measured, sizeof Measured, "%.0f MiB", AboveMiB);
  Line.Measured = Measured;
  Line.Outcome = AboveMiB <= LimitMiB ? TGoalLine::Ok : TGoalLine::Missed;
  return Line;
}
