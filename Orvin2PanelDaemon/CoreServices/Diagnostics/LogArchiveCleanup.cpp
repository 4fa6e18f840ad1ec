/*
 * Prunes the gzip log archives of one folder, working from a single listing. Those past the age
 * limit go first; the rest are added up, and only when that sum is over the size limit are they
 * sorted by date and deleted from the oldest until it fits. Errors are swallowed throughout, so
 * the caller learns nothing of a run that failed.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogArchiveCleanup.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kArchiveSuffix = ".log.gz";

struct Archive {
  fs::path path;
  std::chrono::system_clock::time_point date;
  std::int64_t size = 0;
};

// The archives of `directory` whose date and size can be read, in listing order.
std::vector<Archive> listArchives(const fs::path& directory) {
  std::vector<Archive> archives;
  std::error_code error;
  fs::directory_iterator it(directory, error);
  if (error) return archives;
  // A failed increment turns the iterator into the end one, so the loop stops and what was listed
  // so far is still returned.
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.starts_with('.') || !name.ends_with(kArchiveSuffix)) continue;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const auto date = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                        std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    archives.push_back(Archive{path, date, static_cast<std::int64_t>(info.st_size)});
  }
  return archives;
}

}  // namespace

void LogArchiveCleanup::cleanup(const fs::path& directory, std::chrono::system_clock::time_point now,
                                std::int64_t maxAgeDays, std::int64_t maxTotalBytes) noexcept {
  try {
    std::vector<Archive> archives = listArchives(directory);
    // With `now` at noon UTC on the 15th and 14 days, the cutoff is noon UTC on the 1st; an
    // archive dated exactly then is kept, since the test below is strict.
    const auto cutoff = now - std::chrono::hours(24) * maxAgeDays;
    std::vector<Archive> kept;
    std::int64_t total = 0;
    for (auto& archive : archives) {
      std::error_code ignored;
      if (archive.date < cutoff) {
        fs::remove(archive.path, ignored);
      } else {
        total += archive.size;
        kept.push_back(std::move(archive));
      }
    }
    if (total <= maxTotalBytes) return;
    std::stable_sort(kept.begin(), kept.end(), [](const Archive& a, const Archive& b) { return a.date < b.date; });
    for (const auto& archive : kept) {
      // For three archives of 9 MiB under a 20 MiB limit the sum is 27; deleting the oldest leaves
      // 18 and the loop ends.
      if (total <= maxTotalBytes) break;
      std::error_code ignored;
      fs::remove(archive.path, ignored);
      total -= archive.size;
    }
  } catch (const std::exception&) {
    // Out of memory while listing: the archives stay until the next process's cleanup.
  }
}

}  // namespace orvin2
