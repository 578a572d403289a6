// The sample service: a made-up copy of the service's two web servers on 127.0.0.1, for
// trying Sentavi without the real service. Both hosts share one address; see SampleSite.h.
//
//   sentavi-sample-service [--port N]     (default 8949; 0 picks a free port)
//
// It prints the members to try and "ready", then one line per request, and stops on SIGINT
// or SIGTERM.

#include <signal.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <mutex>

#include "SampleSite.h"
#include "loopback/LoopbackService.h"

namespace {

constexpr quint16 DefaultPort = 8949;

bool ParsePort(int argc, char* argv[], quint16& Port) {
  for (int I = 1; I < argc; ++I) {
    const QByteArray Arg = argv[I];
    QByteArray Value;
    if (Arg == "--port" && I + 1 < argc) {
      Value = argv[++I];
    } else if (Arg.startsWith("--port=")) {
      Value = Arg.mid(7);
    } else {
      return false;
    }
    bool Ok = false;
    const uint Number = Value.toUInt(&Ok);
    if (!Ok || Number > 65535) return false;
    Port = static_cast<quint16>(Number);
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
  if (!ParsePort(argc, argv, Port)) {
    std::fprintf(stderr, "usage: %s [--port N]\n", argv[0]);
    return 2;
  }
  // Blocked before any thread starts, so the stop signals reach only the wait at the end.
  sigset_t StopSignals;
  sigemptyset(&StopSignals);
  sigaddset(&StopSignals, SIGINT);
  sigaddset(&StopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &StopSignals, nullptr);

  QCoreApplication Application(argc, argv);
  const TSampleSite Site;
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
      PrintMembers(Site, Service.Address());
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
