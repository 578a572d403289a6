// The sample service: a made-up copy of the service's two web servers on 127.0.0.1, for
// trying Sentavi without the real service. Both hosts share one address; see SampleSite.h.
//
//   sentavi-sample-service [--port N] [--members COUNT [--failing-every K]]
//                          [--outage-after REQUESTS --outage-for SECONDS]
//                          [--freeze-after REQUESTS --freeze-for SECONDS]
//
// --port: default 8949; 0 picks a free port. --members: COUNT synthetic members (TIDs from
// 50000000 on, copies of the sample members; see SyntheticMembers) instead of the sample ones,
// for the scans of long lists; with --failing-every K, every K-th of them has a first page that
// always fails (500). --outage-after N: from the request after the N-th on, every connection is
// closed without an answer for --outage-for seconds; --freeze-after N: from then on, no answer
// leaves until --freeze-for seconds have passed. It prints the members to try (or the range of
// the synthetic ones) and "ready", then one line per request, and stops on SIGINT or SIGTERM.

#include <signal.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <mutex>

#include "SampleSite.h"
#include "ServiceFaults.h"
#include "loopback/LoopbackService.h"

namespace {

constexpr quint16 DefaultPort = 8949;

// Enough for any survey a test or a benchmark runs.
constexpr uint MostMembers = 1000000;

// What the command line asks for.
struct TArguments {
  quint16 Port = DefaultPort;
  int Members = 0;  // synthetic ones; 0: the sample members
  int FailingEvery = 0;
  TServiceFaults::TFault Outage;
  TServiceFaults::TFault Freeze;
};

bool ParseArguments(int argc, char* argv[], TArguments& Arguments) {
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
    // Faults begin after a number of requests and last a number of seconds, a day at most.
    const bool Count = Ok && Number <= MostMembers * 1000u;
    const bool Seconds = Ok && Number <= 86400;
    if (Name == "--port" && Ok && Number <= 65535) {
      Arguments.Port = static_cast<quint16>(Number);
    } else if (Name == "--members" && Ok && Number >= 1 && Number <= MostMembers) {
      Arguments.Members = static_cast<int>(Number);
    } else if (Name == "--failing-every" && Ok && Number >= 1 && Number <= MostMembers) {
      Arguments.FailingEvery = static_cast<int>(Number);
    } else if (Name == "--outage-after" && Count) {
      Arguments.Outage.AfterRequests = static_cast<int>(Number);
    } else if (Name == "--outage-for" && Seconds) {
      Arguments.Outage.For = std::chrono::seconds(Number);
    } else if (Name == "--freeze-after" && Count) {
      Arguments.Freeze.AfterRequests = static_cast<int>(Number);
    } else if (Name == "--freeze-for" && Seconds) {
      Arguments.Freeze.For = std::chrono::seconds(Number);
    } else {
      return false;
    }
  }
  return true;
}

void PrintFaults(const TArguments& Arguments) {
  if (Arguments.FailingEvery > 0)
    std::printf("Every %d-th member's first page fails (500)\n", Arguments.FailingEvery);
  for (const auto& [Name, Fault] :
       {std::pair("An outage", Arguments.Outage), std::pair("A freeze", Arguments.Freeze)}) {
    if (Fault.AfterRequests >= 0)
      std::printf("%s after %d requests, for %lld s\n", Name, Fault.AfterRequests,
                  static_cast<long long>(
                      std::chrono::duration_cast<std::chrono::seconds>(Fault.For).count()));
  }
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
  TArguments Arguments;
  if (!ParseArguments(argc, argv, Arguments) ||
      (Arguments.FailingEvery > 0 && Arguments.Members == 0)) {
    std::fprintf(stderr,
                 "usage: %s [--port N] [--members COUNT [--failing-every K]]\n"
                 "  [--outage-after REQUESTS --outage-for SECONDS]\n"
                 "  [--freeze-after REQUESTS --freeze-for SECONDS]\n",
                 argv[0]);
    return 2;
  }
  const int Synthetic = Arguments.Members;
  // Blocked before any thread starts, so the stop signals reach only the wait at the end.
  sigset_t StopSignals;
  sigemptyset(&StopSignals);
  sigaddset(&StopSignals, SIGINT);
  sigaddset(&StopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &StopSignals, nullptr);

  QCoreApplication Application(argc, argv);
  const TSampleSite Site = Synthetic > 0
                               ? TSampleSite(SyntheticMembers(Synthetic, Arguments.FailingEvery))
                               : TSampleSite();
  TServiceFaults Faults(Arguments.Outage, Arguments.Freeze);
  std::mutex OutputLock;
  try {
    TLoopbackService Service(Arguments.Port);
    Service.OnRequest([&OutputLock](const TRecordedRequest& Request) {
      const std::lock_guard Lock(OutputLock);
      std::printf("%s %s %s\n", Request.Method.constData(), Request.Target.constData(),
                  Request.Version.constData());
      std::fflush(stdout);
    });
    Service.SetHandler([&](const TRecordedRequest& Request) -> std::optional<TCannedAnswer> {
      std::chrono::milliseconds HeldBack{0};
      switch (Faults.Meet(HeldBack)) {
        case TServiceFaults::Outage:
          return TCannedAnswer::Page("").WithFault(TCannedAnswer::CloseBeforeStatusLine);
        case TServiceFaults::Freeze:
          return Site.Answer(Request.Target).After(HeldBack);
        case TServiceFaults::Nothing:
          break;
      }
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
      PrintFaults(Arguments);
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
