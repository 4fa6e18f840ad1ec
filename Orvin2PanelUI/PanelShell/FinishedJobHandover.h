// FinishedJobHandover: the jobs a closed panel's graph saw end after it closed, handed to the next
// panel of the process.
//
// A graph closed for good while its queue runs stays until its engine stops, so its client hears
// the runs' ends and the helper never keeps them; the jobs that ended after the close are left here
// (leave), and the newest graph's queue takes them: at once when one is attached, or when the next
// one attaches. A graph attaches when it is built and detaches when it closes or goes, so a graph
// never takes back its own jobs.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Orvin2PanelUI/Models/Queue/PanelJobRunning.h"

namespace orvin2 {

class FinishedJobHandover {
 public:
  using Jobs = std::vector<PanelJobRunning::FinishedElsewhere>;
  using Taker = std::function<void(Jobs)>;

  // `taker` takes what waits now and whatever is left later, until it is detached or another
  // attaches; answers the token that detaches it.
  std::uint64_t attach(Taker taker) {
    taker_ = std::move(taker);
    current_ = ++tokens_;
    if (!waiting_.empty()) taker_(std::exchange(waiting_, {}));
    return current_;
  }
  // Detaches the taker of `token` when it is still the one attached.
  void detach(std::uint64_t token) {
    if (token != current_) return;
    current_ = 0;
    taker_ = nullptr;
  }
  void leave(Jobs jobs) {
    if (jobs.empty()) return;
    if (taker_) {
      taker_(std::move(jobs));
      return;
    }
    for (auto& job : jobs) waiting_.push_back(std::move(job));
  }

 private:
  std::uint64_t tokens_ = 0;
  std::uint64_t current_ = 0;
  Taker taker_;
  Jobs waiting_;
};

}  // namespace orvin2
