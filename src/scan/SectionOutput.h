#pragma once

#include <functional>
#include <utility>
#include <vector>

// What a section does to the panes and the scan's counts. Sections run side by side, but the
// panes read as if they had run one after another: a section's effects are held back until
// its turn comes, and dropped if it turns out not to be wanted.
class TSectionOutput {
 public:
  explicit TSectionOutput(bool Live = false) : FLive(Live) {}

  void Post(std::function<void()> Effect) {
    if (FLive) {
      Effect();
    } else {
      FHeld.push_back(std::move(Effect));
    }
  }
  // From now on effects happen at once; the held ones first, in their order.
  void GoLive() {
    FLive = true;
    std::vector<std::function<void()>> Held;
    Held.swap(FHeld);
    for (const auto& Effect : Held) Effect();
  }

 private:
  bool FLive;
  std::vector<std::function<void()>> FHeld;
};
