/*
 * Hands out uniquely named import folders under one root and clears abandoned ones, leaving folder
 * creation and the ownership test to the owned folder root.
 */
#include "Orvin2Shared/CoreUtils/ImportTempFiles.h"

#include <system_error>
#include <utility>

#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Paths/Paths.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

namespace fs = std::filesystem;

ImportTempFiles ImportTempFiles::forHelper() { return ImportTempFiles(platform::Paths::cache() / kRootFolderName); }

ImportTempFiles ImportTempFiles::formerRoot() {
  return ImportTempFiles(platform::Paths::child(platform::Paths::runtime(), kRootFolderName));
}

ImportTempFiles::ImportTempFiles(fs::path root) : folders_(std::move(root)) {}

fs::path ImportTempFiles::directory() const {
  return folders_.makeFolder(platform::Uuid::random().text(), platform::SteadyClock::shared().systemNow());
}

void ImportTempFiles::purge() const noexcept {
  // Reading the clock happens here, and an exception leaving a noexcept function would end the
  // process.
  try {
    purge(platform::SteadyClock::shared().systemNow());
  } catch (...) {
  }
}

void ImportTempFiles::purge(platform::Clock::WallTime now) const noexcept { folders_.purgeLeftovers(now); }

void ImportTempFiles::purgeAndRemoveEmptyRoot() const noexcept {
  purge();
  std::error_code ignored;
  // Removing a link would delete the link itself, so a root that is one stays. Errors are dropped,
  // including that for a folder still in use.
  if (!fs::is_symlink(root(), ignored)) fs::remove(root(), ignored);  // only when empty
}

}  // namespace orvin2
