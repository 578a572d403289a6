#include "cli/InterruptSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The pipe's write end while the first SIGINT is still to come; -1 once it has come (or when
// no instance waits for it), and the next one then ends the process.
volatile sig_atomic_t InterruptPipe = -1;

constexpr int InterruptedStatus = 128 + SIGINT;

extern "C" void OnInterrupt(int) {
  const int Pipe = InterruptPipe;
  if (Pipe < 0) _exit(InterruptedStatus);
  InterruptPipe = -1;
  const char Byte = 1;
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
  if (sigaction(SIGINT, &Action, nullptr) != 0) {
    InterruptPipe = -1;
    return;
  }
  FNotifier = std::make_unique<QSocketNotifier>(FReadEnd, QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] {
    char Byte = 0;
    while (read(FReadEnd, &Byte, 1) > 0) {
    }
    // One byte comes at most; a second Ctrl+C never reaches the loop.
    FNotifier->setEnabled(false);
    emit Interrupted();
  });
}

TInterruptSignal::~TInterruptSignal() {
  if (FNotifier) {
    struct sigaction Action = {};
    Action.sa_handler = SIG_DFL;
    sigemptyset(&Action.sa_mask);
    sigaction(SIGINT, &Action, nullptr);
  }
  InterruptPipe = -1;
  FNotifier.reset();
  if (FReadEnd >= 0) close(FReadEnd);
  if (FWriteEnd >= 0) close(FWriteEnd);
}
