// Ctrl+C for sentavi-scan: the first asks the scan to stop, the second ends the program.
#include "cli/InterruptSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The pipe's write end while the first signal is still to come; -1 once it has come (or when
// no instance waits for it), and the next one then ends the process.
volatile sig_atomic_t InterruptPipe = -1;

constexpr int StopSignals[] = {SIGINT, SIGTERM};

extern "C" void OnInterrupt(int Signal) {
  const int Pipe = InterruptPipe;
  if (Pipe < 0) _exit(128 + Signal);
  InterruptPipe = -1;
  const char Byte = static_cast<char>(Signal);
  // Nothing to do when it fails: the pipe is empty, since this is the first byte.
  [[maybe_unused]] const ssize_t Written = write(Pipe, &Byte, 1);
}

}  // namespace

TInterruptSignal::TInterruptSignal() {
  int Ends[2];
  if (pipe2(Ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  FReadEnd = Ends[0];
  FWriteEnd = Ends[1];
  InterruptPipe = FWriteEnd;
  struct sigaction Action = {};
  Action.sa_handler = OnInterrupt;
  sigemptyset(&Action.sa_mask);
  // A write or read that the signal breaks into goes on; the event loop hears of it.
  Action.sa_flags = SA_RESTART;
  // Each signal masks the other while its handler runs, so that only one takes the pipe.
  for (const int Signal : StopSignals) sigaddset(&Action.sa_mask, Signal);
  for (const int Signal : StopSignals) {
    if (sigaction(Signal, &Action, nullptr) != 0) {
      InterruptPipe = -1;
      RestoreDefaults();
      return;
    }
  }
  FNotifier = std::make_unique<QSocketNotifier>(FReadEnd, QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] {
    char Byte = 0;
    char Read = 0;
    while (read(FReadEnd, &Read, 1) > 0) Byte = Read;
    // One byte comes at most; a second signal never reaches the loop.
    FNotifier->setEnabled(false);
    emit Interrupted(Byte == SIGTERM ? SIGTERM : SIGINT);
  });
}

void TInterruptSignal::RestoreDefaults() {
  struct sigaction Action = {};
  Action.sa_handler = SIG_DFL;
  sigemptyset(&Action.sa_mask);
  for (const int Signal : StopSignals) sigaction(Signal, &Action, nullptr);
}

TInterruptSignal::~TInterruptSignal() {
  if (FNotifier) RestoreDefaults();
  InterruptPipe = -1;
  FNotifier.reset();
  if (FReadEnd >= 0) close(FReadEnd);
  if (FWriteEnd >= 0) close(FWriteEnd);
}
