// FinishedJobShelf: the jobs that ran to their end after the panel that started them closed, kept
// on disk until a panel claims them, so the next panel (in this helper or in the next one started)
// shows what became of each.
//
// One file in the helper's data folder holds the jobs, oldest first, as the claim's reply body
// (PanelFinishedJobsReply in the panel codec's property list). Each change rewrites it atomically;
// claiming removes it. At most kMostKept jobs are kept, the oldest going first. A file that cannot
// be read counts as none (and is replaced by the next job kept); a failed write is logged and
// leaves the jobs in memory until the next one.
//
// Thread-safe: every member may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

#include "Orvin2Shared/PanelWire/PanelFinishedJob.h"

namespace orvin2 {

class FinishedJobShelf {
 public:
  static constexpr std::string_view kFileName = "Finished Jobs.plist";
  static constexpr std::size_t kMostKept = 20;

  // A shelf kept at `file`; what an earlier helper left there is read at once.
  explicit FinishedJobShelf(std::filesystem::path file);

  // Keeps `job` after the others. Never throws.
  void keep(PanelFinishedJob job) noexcept;
  // Every job kept, oldest first; the shelf is empty afterwards.
  std::vector<PanelFinishedJob> takeAll();
  std::int64_t count() const;

 private:
  void write() const;

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::vector<PanelFinishedJob> jobs_;  // guarded by mutex_
};

}  // namespace orvin2
