/*
 * Holds finished jobs in a vector, oldest first, beside a separate map from job id to holder, and
 * mirrors the vector alone to disk. The constructor fills the vector from the file; keep(),
 * forget() and takeAll() change it and call write() while still holding the mutex, so the file
 * changes in the same order as memory. lease() and release() touch only the map and leave the file
 * alone.
 */
#include "Orvin2PanelDaemon/Daemon/FinishedJobShelf.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <system_error>
#include <utility>

#include "Orvin2PanelDaemon/CoreUtils/DaemonLog.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Uuid/Uuid.h"
#include "VardaAAXPanelKit/AAXPanelWire/PanelCodec.h"

namespace orvin2 {

namespace {

// Far above kMostKept exports' requests and outcomes.
constexpr std::size_t kLargestFile = std::size_t{64} << 20;

}  // namespace

FinishedJobShelf::FinishedJobShelf(std::filesystem::path file) : file_(std::move(file)) {
  const std::optional<std::string> bytes = platform::AtomicFile::read(file_, kLargestFile);
  if (!bytes) return;
  try {
    // Decoding comes before the assignment, so a file that makes it throw leaves jobs_ empty. The
    // list is not cut to kMostKept here; the next keep() does that.
    jobs_ = varda::panelkit::PanelCodec::decode<PanelFinishedJobsReply>(
                std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()))
                .jobs;
    // An older helper's jobs have no id; given one now and written, it stays the same for every claim.
    bool named = false;
    for (PanelFinishedJob& job : jobs_) {
      if (job.id) continue;
      job.id = platform::Uuid::random().text();
      named = true;
    }
    // No lock is taken: other threads cannot reach the shelf until its constructor returns.
    if (named) write();
  } catch (const std::exception& error) {
    daemonLog().error("finished jobs: '{}' cannot be read, none are kept ({})", file_.string(), error.what());
  }
}

void FinishedJobShelf::keep(PanelFinishedJob job) noexcept {
  try {
    job.id = platform::Uuid::random().text();
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (jobs_.size() > kMostKept) {
      // Erases a range, since the file may have loaded more than kMostKept: 23 jobs read plus this
      // one make 24, and the first 4 go.
      jobs_.erase(jobs_.begin(), jobs_.end() - static_cast<std::ptrdiff_t>(kMostKept));
      // A job dropped for room is no longer anybody's.
      std::erase_if(holders_, [&](const auto& held) {
        return std::none_of(jobs_.begin(), jobs_.end(),
                            [&](const PanelFinishedJob& kept) { return kept.id == held.first; });
      });
    }
    write();
  } catch (const std::exception& error) {
    daemonLog().error("finished jobs: couldn't keep a job for the next panel ({})", error.what());
  }
}

std::vector<PanelFinishedJob> FinishedJobShelf::all() const {
  std::lock_guard lock(mutex_);
  return jobs_;
}

std::vector<PanelFinishedJob> FinishedJobShelf::lease(Holder holder) {
  std::lock_guard lock(mutex_);
  std::vector<PanelFinishedJob> shown;
  // try_emplace leaves an existing entry untouched, so the first holder wins and may lease again.
  // With job A held by 7 and job B free, lease(9) claims B and returns only B.
  for (const PanelFinishedJob& job : jobs_) {
    // Every job kept has its id (keep() and reading the file give one).
    const auto held = holders_.try_emplace(job.id.value_or(std::string()), holder).first;
    if (held->second == holder) shown.push_back(job);
  }
  return shown;
}

std::size_t FinishedJobShelf::release(Holder holder) {
  std::lock_guard lock(mutex_);
  return std::erase_if(holders_, [&](const auto& held) { return held.second == holder; });
}

std::size_t FinishedJobShelf::forget(const std::vector<std::string>& ids) {
  std::lock_guard lock(mutex_);
  const std::size_t forgotten = std::erase_if(jobs_, [&](const PanelFinishedJob& job) {
    return job.id && std::find(ids.begin(), ids.end(), *job.id) != ids.end();
  });
  // Claims go together with their jobs, so release() counts only jobs still kept.
  for (const std::string& id : ids) holders_.erase(id);
  if (forgotten > 0) write();
  return forgotten;
}

std::vector<PanelFinishedJob> FinishedJobShelf::takeAll(Holder holder) {
  std::lock_guard lock(mutex_);
  std::vector<PanelFinishedJob> taken;
  std::vector<PanelFinishedJob> heldByOthers;
  for (PanelFinishedJob& job : jobs_) {
    const auto held = job.id ? holders_.find(*job.id) : holders_.end();
    if (held != holders_.end() && held->second != holder) {
      heldByOthers.push_back(std::move(job));
      continue;
    }
    if (held != holders_.end()) holders_.erase(held);
    taken.push_back(std::move(job));
  }
  jobs_ = std::move(heldByOthers);
  // With nothing taken, jobs_ again has the same jobs in the same order, so there is no change to
  // write.
  if (!taken.empty()) write();
  return taken;
}

std::int64_t FinishedJobShelf::count() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int64_t>(jobs_.size());
}

void FinishedJobShelf::write() const {
  if (jobs_.empty()) {
    std::error_code error;
    // The error_code overload reports failure without throwing, and a file already absent is not
    // an error.
    std::filesystem::remove(file_, error);
    if (error) daemonLog().error("finished jobs: couldn't remove '{}' ({})", file_.string(), error.message());
    return;
  }
  try {
    const platform::Data bytes = varda::panelkit::PanelCodec::encode(PanelFinishedJobsReply{jobs_});
    std::filesystem::create_directories(file_.parent_path());
    platform::AtomicFile::write(file_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& error) {
    daemonLog().error("finished jobs: couldn't write '{}' ({})", file_.string(), error.what());
  }
}

}  // namespace orvin2
