/*
 * Gives the merge folder its paths and leaves making and purging sub-folders to OwnedFolderRoot,
 * passing it the shared clock's wall time. The purges form a chain: the one without arguments
 * finds the root, the next reads the clock, the last removes what is left over. A std::exception
 * from a path lookup ends the purge quietly.
 */
#include "Orvin2Shared/ProTools/StereoMergeFolder.h"

#include <exception>
#include <system_error>

#include "Orvin2Shared/CoreUtils/OwnedFolderRoot.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

std::filesystem::path StereoMergeFolder::root() { return platform::Paths::cache() / kFolderName; }

std::filesystem::path StereoMergeFolder::formerRoot() {
  return platform::Paths::child(platform::Paths::runtime(), kFolderName);
}

std::filesystem::path StereoMergeFolder::makeMergeFolder(const std::filesystem::path& folder) {
  return OwnedFolderRoot(folder).makeFolder(platform::Uuid::random().text(),
                                            platform::SteadyClock::shared().systemNow());
}

void StereoMergeFolder::purge() noexcept {
  try {
    purge(root());
  } catch (const std::exception&) {
    // No cache folder: nothing of ours can be in it.
  }
}

void StereoMergeFolder::purgeFormerRoot() noexcept {
  try {
    const std::filesystem::path former = formerRoot();
    purge(former);
    std::error_code ignored;
    // remove() deletes a link whatever its target holds, so a link is left alone; a folder still
    // holding merges makes it fail, with the error dropped in `ignored`.
    if (!std::filesystem::is_symlink(former, ignored)) std::filesystem::remove(former, ignored);  // only when empty
  } catch (const std::exception&) {
    // No trusted runtime folder: nothing of ours can be in it.
  }
}

void StereoMergeFolder::purge(const std::filesystem::path& folder) noexcept {
  try {
    purge(folder, platform::SteadyClock::shared().systemNow());
  } catch (...) {
  }
}

void StereoMergeFolder::purge(const std::filesystem::path& folder, platform::Clock::WallTime now) noexcept {
  OwnedFolderRoot(folder).purgeLeftovers(now);
}

}  // namespace orvin2
