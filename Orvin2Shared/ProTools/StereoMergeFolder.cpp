#include "Orvin2Shared/ProTools/StereoMergeFolder.h"

#include <exception>
#include <system_error>

#include "Platform/Paths/Paths.h"

namespace orvin2 {

std::filesystem::path StereoMergeFolder::root() { return platform::Paths::cache() / kFolderName; }

void StereoMergeFolder::purge() noexcept {
  try {
    purge(root());
  } catch (const std::exception&) {
    // No cache folder: nothing of ours can be in it.
  }
}

void StereoMergeFolder::purge(const std::filesystem::path& folder) noexcept {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}

}  // namespace orvin2
