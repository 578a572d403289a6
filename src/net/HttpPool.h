#pragma once

#include <memory>

// The transfers of the sessions made on it (THttpSession), fetched without blocking: one
// libcurl multi handle driven by the event loop of the thread that made the pool (one watch
// over its sockets, one timer), at most MaxRunning transfers at once in all. Each session
// keeps its cookies, its request groups and a limit of its own within the pool's; a request
// waits in the pool's one queue, in order of its place and its Post, until both its session
// and the pool have room for it. So several scans of one process share one budget of
// connections, each as it would run alone.
//
// A session made without a pool has one of its own. A pool outlives the sessions made on it.
class THttpPool {
 public:
  explicit THttpPool(int MaxRunning = 6);
  ~THttpPool();
  THttpPool(const THttpPool&) = delete;
  THttpPool& operator=(const THttpPool&) = delete;

  void SetMaxRunning(int MaxRunning);  // at least 1
  int MaxRunning() const;
  int Running() const;            // transfers of every session
  int MostRunningAtOnce() const;  // the highest number of transfers that ran at once

 private:
  friend class THttpSession;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};
