#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace RunToEndDetail {

template <typename T>
struct TState {
  QEventLoop* Loop = nullptr;
  bool Done = false;
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> Result{};
  std::exception_ptr Failure;
};

// Takes Task by value and State by reference: a coroutine's parameters live in its frame,
// a lambda's captures would not. A task that throws has ended as much as one that returns: the
// wait ends either way, and the caller is given the exception where it waits.
template <typename T>
QCoro::Task<> AwaitInto(QCoro::Task<T> Task, TState<T>& State) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await Task;
    } else {
      State.Result = co_await Task;
    }
  } catch (...) {
    State.Failure = std::current_exception();
  }
  State.Done = true;
  State.Loop->quit();
}

}  // namespace RunToEndDetail

// Runs Task to its end in a local event loop, as a modal dialog runs, and returns what it
// produced, or throws what it threw. Whatever ends that loop early (a QCoreApplication::exit(),
// say), the wait goes on: Abort is called to make the task end soon (by aborting its pages),
// and the events are handled until it has. A caller's objects that the task uses thus outlive
// it on every path.
template <typename T>
T RunToEnd(QCoro::Task<T> Task, const std::function<void()>& Abort) {
  RunToEndDetail::TState<T> State;
  QEventLoop Loop;
  State.Loop = &Loop;
  const QCoro::Task<> Waiter = RunToEndDetail::AwaitInto(std::move(Task), State);
  if (!State.Done) Loop.exec();
  if (!State.Done) {
    Abort();
    // A loop asked to exit would not start again; the events are handled one batch at a time.
    while (!State.Done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  if (State.Failure) std::rethrow_exception(State.Failure);
  if constexpr (!std::is_void_v<T>) return std::move(*State.Result);
}
