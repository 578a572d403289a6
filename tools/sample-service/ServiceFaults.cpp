// The outage and the freeze of the sample service, each from a given request on, for a time.
#include "ServiceFaults.h"

using std::chrono::steady_clock;

std::optional<steady_clock::time_point> TServiceFaults::EndOf(const TFault& Fault,
                                                              std::atomic<steady_clock::rep>& Began,
                                                              long Number) {
  if (Fault.AfterRequests < 0 || Number <= Fault.AfterRequests) return std::nullopt;
  steady_clock::rep Start = 0;
  const steady_clock::rep Now = steady_clock::now().time_since_epoch().count();
  // The first request past the count starts it; the others read when that was.
  if (Began.compare_exchange_strong(Start, Now)) Start = Now;
  return steady_clock::time_point(steady_clock::duration(Start)) + Fault.For;
}

TServiceFaults::TMet TServiceFaults::Meet(std::chrono::milliseconds& HeldBack) {
  const long Number = ++FRequests;
  const steady_clock::time_point Now = steady_clock::now();
  if (const auto End = EndOf(FOutage, FOutageBegan, Number); End && Now < *End) return Outage;
  if (const auto End = EndOf(FFreeze, FFreezeBegan, Number); End && Now < *End) {
    HeldBack = std::chrono::ceil<std::chrono::milliseconds>(*End - Now);
    return Freeze;
  }
  return Nothing;
}
