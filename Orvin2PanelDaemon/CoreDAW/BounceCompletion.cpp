/*
 * Decides that a bounce is finished by comparing successive snapshots of its files. Each snapshot
 * lists name, size and modification time, and the wait ends when the list has held still long
 * enough with a total size above zero. All timing runs on the injected sleeper's clock, and
 * nothing is kept between calls.
 */
#include "Orvin2PanelDaemon/CoreDAW/BounceCompletion.h"

#include <algorithm>
#include <system_error>
#include <tuple>
#include <vector>

#include "Orvin2Shared/CoreErrors/CoreError.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

bool BounceCompletion::belongsToBounce(std::string_view fileName, std::string_view prefix) {
  if (fileName.starts_with(prefix)) return true;
  // The byte comparison above settles the usual case cheaply; composing both sides lets an accent
  // stored as a separate mark match its single-character form.
  return platform::Normalization::toNFC(fileName).starts_with(platform::Normalization::toNFC(prefix));
}

namespace {

// What one look at the folder finds of a bounce: each regular file with its size and modification
// time (in name order), and their total size.
struct BounceFilesLook {
  std::vector<std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type>> files;
  std::uintmax_t size = 0;

  bool sameFilesAs(const BounceFilesLook& other) const { return files == other.files; }
};

BounceFilesLook lookAtBounceFiles(const std::filesystem::path& folder, std::string_view prefix) {
  BounceFilesLook look;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return look;
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!BounceCompletion::belongsToBounce(name, prefix)) continue;
    std::error_code entryError;
    // is_regular_file follows links, so a link to a regular file would pass without the second
    // test.
    if (!entry.is_regular_file(entryError) || entry.is_symlink(entryError)) continue;
    std::uintmax_t size = entry.file_size(entryError);
    // A failed file_size returns the largest value, which would wreck the total. The entry still
    // counts as a present file.
    if (entryError) size = 0;
    std::error_code timeError;
    const std::filesystem::file_time_type written = entry.last_write_time(timeError);
    look.size += size;
    look.files.emplace_back(name, size, timeError ? std::filesystem::file_time_type{} : written);
  }
  // Directory order is unspecified, so unsorted lists could differ although no file changed.
  std::sort(look.files.begin(), look.files.end());
  return look;
}

}  // namespace

std::uintmax_t BounceCompletion::matchingSize(const std::filesystem::path& folder, std::string_view prefix) {
  return lookAtBounceFiles(folder, prefix).size;
}

void BounceCompletion::waitUntilSettled(const std::filesystem::path& folder, const std::string& prefix,
                                        platform::Sleeper& sleeper, std::stop_token stop) {
  const platform::Clock::TimePoint deadline = sleeper.now() + kLimit;
  BounceFilesLook look = lookAtBounceFiles(folder, prefix);
  bool anyFile = !look.files.empty();
  // Since when the files have looked as they do now, and whether they have changed since the first
  // look (the workstation is then one that writes after its answer).
  platform::Clock::TimePoint quietSince = sleeper.now();
  bool seenChanging = false;
  for (;;) {
    const platform::Clock::TimePoint now = sleeper.now();
    // Tested before the deadline, so files that become quiet exactly at the limit still succeed. A
    // file first appearing after an empty first look counts as a change: seen at 50 ms and then
    // unchanged, it is accepted at about 350 ms.
    if (look.size > 0 && now - quietSince >= (seenChanging ? kGrowingQuietSpan : kQuietSpan)) return;
    if (now >= deadline) {
      if (!anyFile) {
        throw CoreError::automationFailed(std::string(kNeverWrittenStart) + prefix + std::string(kNeverWrittenMiddle) +
                                          folder.string() + "'");
      }
      throw CoreError::automationFailed(std::string(kNeverSettled) + prefix);
    }
    sleeper.sleepFor(std::min<platform::Clock::Duration>(kLookInterval, deadline - now), stop);
    BounceFilesLook next = lookAtBounceFiles(folder, prefix);
    // Stays true even if the files vanish again, which selects the error text at the deadline.
    anyFile = anyFile || !next.files.empty();
    if (!next.sameFilesAs(look)) {
      quietSince = sleeper.now();
      seenChanging = true;
    }
    look = std::move(next);
  }
}

}  // namespace orvin2
