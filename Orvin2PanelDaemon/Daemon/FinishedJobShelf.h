// FinishedJobShelf: the jobs that ran to their end after the panel that started them closed, kept
// on disk until a panel claims them, so the next panel (in this helper or in the next one started)
// shows what became of each.
//
// Each job has an id, given when it is kept (a job an older helper left without one gets one when
// the file is read). A panel that can say it has the jobs is shown them (lease()) and then names
// those it took in (forget()). A job shown to one panel is that panel's alone until it names it or
// goes (release()): a second panel that claims meanwhile is not shown it, so no job is shown by two
// panels, and a panel that goes in between leaves it for the next. An older panel's claim hands
// over the jobs no other panel holds and forgets them at once (takeAll()). Who holds what lives in
// memory only: a new helper has no panel holding anything.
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
#include <map>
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

  // Who a job is shown to until it is forgotten or given up: the helper's name for a panel's
  // connection.
  using Holder = std::uint64_t;

  // A shelf kept at `file`; what an earlier helper left there is read at once.
  explicit FinishedJobShelf(std::filesystem::path file);

  // Keeps `job` after the others, under a new id (any id it came with is replaced). Never throws.
  void keep(PanelFinishedJob job) noexcept;
  // Every job kept, oldest first, each with its id, whoever holds it; the shelf keeps them.
  std::vector<PanelFinishedJob> all() const;
  // Every job kept that no other holder has, oldest first, each with its id; those nobody held are
  // `holder`'s from now on. The shelf keeps them all.
  std::vector<PanelFinishedJob> lease(Holder holder);
  // Gives up every job `holder` has, for the next lease; the number given up.
  std::size_t release(Holder holder);
  // Forgets the jobs of these ids, whoever holds them (ids it does not keep are ignored); the
  // number forgotten.
  std::size_t forget(const std::vector<std::string>& ids);
  // Every job kept that no other holder has, oldest first; the shelf forgets them.
  std::vector<PanelFinishedJob> takeAll(Holder holder);
  // Every job kept, held or not.
  std::int64_t count() const;

 private:
  // Writes the jobs, or removes the file when there are none; the caller holds mutex_.
  void write() const;

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::vector<PanelFinishedJob> jobs_;  // guarded by mutex_
  // The holder of each job shown and not yet forgotten or given up, by id; guarded by mutex_.
  std::map<std::string, Holder> holders_;
};

}  // namespace orvin2
