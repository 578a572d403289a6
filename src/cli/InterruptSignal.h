#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// Ctrl+C for a program without a window, and SIGTERM, which batch engines send to stop a job,
// taken as the same request. The first of them is handed to the event loop as Interrupted, so
// that the program ends what it does in good order; a second one ends the process at once
// with status 128 + its number (130, 143), whatever it is doing (a write to a full pipe, say).
//
// A signal handler may do next to nothing, so it only writes a byte into a pipe that a socket
// notifier watches. The pipe's write end, which the handler must reach, is the one variable of
// the process this class keeps; there is one instance at a time, and its destructor puts the
// default handling back before it closes the pipe.
class TInterruptSignal : public QObject {
  Q_OBJECT

 public:
  TInterruptSignal();
  ~TInterruptSignal() override;
  TInterruptSignal(const TInterruptSignal&) = delete;
  TInterruptSignal& operator=(const TInterruptSignal&) = delete;

  // False when the pipe or the handler could not be set up: Ctrl+C then ends the process as
  // it would without this class.
  bool Ok() const { return FNotifier != nullptr; }

 signals:
  void Interrupted(int Signal);

 private:
  static void RestoreDefaults();

  int FReadEnd = -1;
  int FWriteEnd = -1;
  std::unique_ptr<QSocketNotifier> FNotifier;
};
