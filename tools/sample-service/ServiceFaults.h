#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include "loopback/LoopbackService.h"

// The faults of a whole service that the sample service plays when asked, for the surveys of
// the tests and benchmarks: an outage (every connection closed without an answer) or a freeze
// (no answer until it is over), each from a given request on, for a given time.
class TServiceFaults {
 public:
  struct TFault {
    int AfterRequests = -1;  // the fault begins with the request after so many; -1: never
    std::chrono::milliseconds For{0};
  };

  TServiceFaults(TFault Outage, TFault Freeze) : FOutage(Outage), FFreeze(Freeze) {}

  // What a request meets, counted as it arrives: nothing (the site answers), no answer at all
  // during an outage, or during a freeze the site's answer held back until the freeze is over.
  // Called on the service's threads.
  enum TMet { Nothing, Outage, Freeze };
  TMet Meet(std::chrono::milliseconds& HeldBack);

 private:
  // Where Fault stands at request Number, now: its end, once begun.
  static std::optional<std::chrono::steady_clock::time_point> EndOf(
      const TFault& Fault, std::atomic<std::chrono::steady_clock::rep>& Began, long Number);

  TFault FOutage;
  TFault FFreeze;
  std::atomic<long> FRequests{0};
  // When each fault began, as the steady clock counts; 0 until it has.
  std::atomic<std::chrono::steady_clock::rep> FOutageBegan{0};
  std::atomic<std::chrono::steady_clock::rep> FFreezeBegan{0};
};
