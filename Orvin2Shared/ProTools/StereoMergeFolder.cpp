#include "Orvin2Shared/ProTools/StereoMergeFolder.h"

#include <exception>

#include "Orvin2Shared/CoreUtils/OwnedFolderRoot.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

std::filesystem::path StereoMergeFolder::root() { return platform::Paths::cache() / kFolderName; }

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
