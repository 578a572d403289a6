#pragma once

#include <ctime>

// The CPU time this thread has used: what a cost check compares, so that time the fuzzer's
// process spends descheduled on a busy machine counts for neither side of a ratio.
inline double CpuSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) / 1e9;
}
