// The sample service: a made-up copy of the service's two web servers on 127.0.0.1, for
// trying Sentavi without the real service. Both hosts share one address; see SampleSite.h.
//
//   sentavi-sample-service [--port N] [--members COUNT]
//
// --port: default 8949; 0 picks a free port. --members: COUNT synthetic members (TIDs from
// 50000000 on, copies of the sample members; see SyntheticMembers) instead of the sample ones,
// for the scans of long lists. It prints the members to try (or the range of the synthetic
// ones) and "ready", then one line per request, and stops on SIGINT or SIGTERM.

#include <signal.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <mutex>

#include "SampleSite.h"
#include "loopback/LoopbackService.h"

namespace {

constexpr quint16 DefaultPort = 8949;

// Enough for any survey a test or a benchmark runs.
constexpr uint MostMembers = 1000000;

bool ParseArguments(int argc, char* argv[], quint16& Port, int& Members) {
  for (int I = 1; I < argc; ++I) {
    const QByteArray Arg = argv[I];
    QByteArray Name = Arg;
    QByteArray Value;
    if (const qsizetype Equals = Arg.indexOf('='); Arg.startsWith("--") && Equals > 0) {
      Name = Arg.left(Equals);
      Value = Arg.mid(Equals + 1);
    } else if (I + 1 < argc) {
      Value = argv[++I];
    } else {
      return false;
    }
    bool Ok = false;
    const uint Number = Value.toUInt(&Ok);
    if (Name == "--port" && Ok && Number <= 65535) {
      Port = static_cast<quint16>(Number);
    } else if (Name == "--members" && Ok && Number >= 1 && Number <= MostMembers) {
      Members = static_cast<int>(Number);
    } else {
      return false;
    }
  }
  return true;
}

void PrintMembers(const TSampleSite& Site, const QString& Address) {
  std::printf("Sample service on http://%s (main site and mini-homepages)\n", qPrintable(Address));
  std::printf("Members to try (TID or domain):\n");
  for (const TSampleMember& M : Site.Members()) {
    std::printf("  %-9s %-8s %s: %s\n", qPrintable(M.TID), qPrintable(M.Domain),
                M.OwnerName.toUtf8().constData(), qPrintable(M.Summary));
  }
  std::printf("  %-9s %-8s (no such mini-homepage)\n", "99999999", "nobody");
}

}  // namespace

int main(int argc, char* argv[]) {
  quint16 Port = DefaultPort;
  int Synthetic = 0;
  if (!ParseArguments(argc, argv, Port, Synthetic)) {
    std::fprintf(stderr, "usage: %s [--port N] [--members COUNT]\n", argv[0]);
    return 2;
  }
  // Blocked before any thread starts, so the stop signals reach only the wait at the end.
  sigset_t StopSignals;
  sigemptyset(&StopSignals);
  sigaddset(&StopSignals, SIGINT);
  sigaddset(&StopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &StopSignals, nullptr);

  QCoreApplication Application(argc, argv);
  const TSampleSite Site = Synthetic > 0 ? TSampleSite(SyntheticMembers(Synthetic)) : TSampleSite();
  std::mutex OutputLock;
  try {
    TLoopbackService Service(Port);
    Service.OnRequest([&OutputLock](const TRecordedRequest& Request) {
      const std::lock_guard Lock(OutputLock);
      std::printf("%s %s %s\n", Request.Method.constData(), Request.Target.constData(),
                  Request.Version.constData());
      std::fflush(stdout);
    });
    Service.SetHandler([&Site](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      return Site.Answer(Request.Target);
    });
    {
      const std::lock_guard Lock(OutputLock);
      if (Synthetic > 0) {
        std::printf("Sample service on http://%s: %d synthetic members, TIDs %d to %d\n",
                    qPrintable(Service.Address()), Synthetic, FirstSyntheticTid,
                    FirstSyntheticTid + Synthetic - 1);
      } else {
        PrintMembers(Site, Service.Address());
      }
      std::printf("ready\n");
      std::fflush(stdout);
    }
    int Signal = 0;
    sigwait(&StopSignals, &Signal);
    const std::lock_guard Lock(OutputLock);
    std::printf("stopped\n");
    std::fflush(stdout);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "sample service: %s\n", Error.what());
    return 1;
  }
  return 0;
}
