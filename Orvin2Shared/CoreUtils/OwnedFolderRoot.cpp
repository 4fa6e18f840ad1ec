#include "Orvin2Shared/CoreUtils/OwnedFolderRoot.h"

#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "Orvin2Shared/CoreUtils/FolderOwnerRecord.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// Whether the entry `path` of the root is left over as of `now`.
bool ownedFolderIsLeftOver(const fs::path& path, platform::Clock::WallTime now) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error) return false;
  if (!fs::is_directory(status)) return true;
  if (const std::optional<FolderOwnerRecord> owner = FolderOwnerRecord::read(path)) return !owner->ownerIsAlive();
  const std::optional<platform::Clock::WallTime> modified = FolderOwnerRecord::modifiedAt(path);
  return modified && now - *modified > OwnedFolderRoot::kUnrecordedGrace;
}

}  // namespace

fs::path OwnedFolderRoot::makeFolder(std::string_view name, platform::Clock::WallTime now) const {
  const fs::path folder = platform::Paths::makeSubfolder(root_, name, fs::perms::owner_all);
  try {
    FolderOwnerRecord::forThisProcess(now).write(folder);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    throw;
  }
  return folder;
}

void OwnedFolderRoot::purgeLeftovers(platform::Clock::WallTime now) const noexcept {
  try {
    if (root_.empty()) return;
    std::error_code error;
    const fs::file_status rootStatus = fs::symlink_status(root_, error);
    if (error || !fs::exists(rootStatus)) return;
    if (!fs::is_directory(rootStatus)) {
      // Not a folder of ours (a link, a file): removed itself, never followed.
      fs::remove(root_, error);
      return;
    }
    fs::directory_iterator entries(root_, error);
    if (error) return;
    std::vector<fs::path> leftovers;
    for (const fs::directory_entry& entry : entries) {
      if (ownedFolderIsLeftOver(entry.path(), now)) leftovers.push_back(entry.path());
    }
    for (const fs::path& leftover : leftovers) {
      std::error_code ignored;
      // remove_all removes a symbolic link itself and never descends through one.
      fs::remove_all(leftover, ignored);
    }
  } catch (const std::exception&) {
  }
}

}  // namespace orvin2
