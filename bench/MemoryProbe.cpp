#include "MemoryProbe.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSite.h"
#include "LoopbackService.h"
#include "Unit1.h"

namespace {

// Peak resident set size of this process so far, in KiB, as the kernel keeps it; 0 if unknown.
long PeakResidentKiB() {
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& Line : Status.readAll().split('\n')) {
    if (Line.startsWith("VmHWM:")) return Line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

constexpr int ProbeRuns = 3;

template <typename T>
T Median(std::vector<T> Values) {
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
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
  std::vector<long> Idle;
  std::vector<long> Scan;
  for (int Run = 0; Run < ProbeRuns; ++Run) {
    QProcess Probe;
    Probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Probe.start(ProgramPath, {QString::fromLatin1(MemoryProbeOption), Service.Address(), Site.TID});
    if (!Probe.waitForFinished(120000) || Probe.exitCode() != 0) return Line;
    const QList<QByteArray> Fields = Probe.readAllStandardOutput().trimmed().split(' ');
    if (Fields.size() != 3 || Fields[2] != "1") return Line;
    Idle.push_back(Fields[0].toLong());
    Scan.push_back(Fields[1].toLong());
  }
  const long IdleKiB = Median(Idle);
  const long ScanKiB = Median(Scan);
  if (IdleKiB <= 0) return Line;
  const double Ratio = static_cast<double>(ScanKiB) / static_cast<double>(IdleKiB);
  char Measured[96];
  std::snprintf(Measured, sizeof Measured, "%.2fx (%ld/%ld KiB)", Ratio, ScanKiB, IdleKiB);
  Line.Measured = Measured;
  Line.Outcome = Ratio <= 1.5 ? TGoalLine::Ok : TGoalLine::Missed;
  return Line;
}
