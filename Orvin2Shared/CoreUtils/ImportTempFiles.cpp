#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"

#include <system_error>
#include <utility>

#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace fs = std::filesystem;

ImportTempFiles ImportTempFiles::forHelper() {
  return ImportTempFiles(platform::Paths::child(platform::Paths::runtime(), kRootFolderName));
}

ImportTempFiles::ImportTempFiles(fs::path root) : root_(std::move(root)) {}

fs::path ImportTempFiles::directory() const {
  return platform::Paths::makeSubfolder(root_, platform::Uuid::random().text(), fs::perms::owner_all);
}

void ImportTempFiles::purge() const noexcept {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

}  // namespace orvin2
