// FinishedJobShelf: the jobs that ran to their end after the panel that started them closed, kept
// on disk until a panel claims them, so the next panel (in this helper or in the next one started)
// shows what became of each.
//
// Each job has an id, given when it is kept (a job an older helper left without one gets one when
// the file is read). A panel that can say it has the jobs is shown them all (all()) and then names
// those it took in (forget()): a panel that goes in between leaves them for the next. An older
// panel's claim hands them over and forgets them at once (takeAll()).
//
// One file in the helper's data folder holds the jobs, oldest first, as the claim's reply body
// (PanelFinishedJobsReply in the panel codec's property list). Each change rewrites it atomically;
// the last job going removes it. At most kMostKept jobs are kept, the oldest going first. A file that cannot
// be read counts as none (and is replaced by the next job kept); a failed write is logged and
// leaves the jobs in memory until the next one.
//
// Thread-safe: every member may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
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

  // Keeps `job` after the others, under a new id (any id it came with is replaced). Never throws.
  void keep(PanelFinishedJob job) noexcept;
  // Every job kept, oldest first, each with its id; the shelf keeps them.
  std::vector<PanelFinishedJob> all() const;
  // Forgets the jobs of these ids (ids it does not keep are ignored); the number forgotten.
  std::size_t forget(const std::vector<std::string>& ids);
  // Every job kept, oldest first; the shelf is empty afterwards.
  std::vector<PanelFinishedJob> takeAll();
  std::int64_t count() const;

 private:
  // Writes the jobs, or removes the file when there are none; the caller holds mutex_.
  void write() const;

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::vector<PanelFinishedJob> jobs_;  // guarded by mutex_
};

}  // namespace orvin2
