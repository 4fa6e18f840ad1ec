#include "Orvin2Shared/ProTools/ProToolsTemplateStaging.h"

#include <errno.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "Orvin2Shared/CoreUtils/FolderOwnerRecord.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingFailurePrefix = "Couldn\u2019t write into Pro Tools\u2019 Session Templates folder: ";
// How many names a stage tries when other stagers already hold the ones it computes.
constexpr int kStagingNameAttempts = 64;

std::int64_t stagingMilliseconds(platform::Clock::WallTime time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

std::string stagingGroupName(std::int64_t counter, std::int64_t milliseconds) {
  const std::uint32_t spread = static_cast<std::uint32_t>(counter) * 0x9E3779B9u;
  const std::uint32_t value = spread ^ static_cast<std::uint32_t>(milliseconds);
  std::array<char, 9> hex{};
  std::snprintf(hex.data(), hex.size(), "%08x", value);
  return std::string(ProToolsTemplateStaging::kGroupPrefix) + hex.data();
}

// Whether the group folder `group` (a real folder, not one of this instance's) is left over.
bool stagingGroupIsOrphan(const fs::path& group, platform::Clock::WallTime now) {
  if (const std::optional<FolderOwnerRecord> owner = FolderOwnerRecord::read(group)) {
    if (!owner->ownerIsAlive()) return true;
    return now - owner->takenAt() > ProToolsTemplateStaging::kOrphanAge;
  }
  // No record (yet): a stage may be between making the folder and writing it.
  const std::optional<platform::Clock::WallTime> modified = FolderOwnerRecord::modifiedAt(group);
  return modified && now - *modified > ProToolsTemplateStaging::kUnrecordedGrace;
}

std::string stagingErrorReason(const std::error_code& error) { return error.message(); }

}  // namespace

ProToolsTemplateStaging::Failure::Failure(std::string reason)
    : std::runtime_error(std::string(kStagingFailurePrefix) + reason), reason_(std::move(reason)) {}

ProToolsTemplateStaging::Failure ProToolsTemplateStaging::Failure::notWritable(std::string reason) {
  return Failure(std::move(reason));
}

fs::path ProToolsTemplateStaging::defaultTemplatesRoot() {
  fs::path home;
  try {
    home = platform::Paths::home();
  } catch (const std::exception&) {
    // No home folder at all: a folder nobody reads, so a stage fails later rather than here.
    std::error_code error;
    home = fs::temp_directory_path(error);
    if (error) home = "/tmp";
  }
  return home / "Documents" / "Pro Tools" / "Session Templates";
}

ProToolsTemplateStaging::ProToolsTemplateStaging(std::optional<fs::path> templatesRoot)
    : ProToolsTemplateStaging(std::move(templatesRoot), platform::SteadyClock::shared()) {}

ProToolsTemplateStaging::ProToolsTemplateStaging(std::optional<fs::path> templatesRoot, const platform::Clock& clock)
    : templatesRoot_(templatesRoot ? std::move(*templatesRoot) : defaultTemplatesRoot()), clock_(clock) {}

std::set<std::string> ProToolsTemplateStaging::ownGroups() const {
  std::lock_guard lock(mutex_);
  return ownGroups_;
}

void ProToolsTemplateStaging::forgetOwnGroup(const std::string& group) {
  std::lock_guard lock(mutex_);
  ownGroups_.erase(group);
}

std::string ProToolsTemplateStaging::makeOwnGroup() {
  fs::create_directories(templatesRoot_);
  for (int attempt = 1;; ++attempt) {
    std::string group;
    {
      std::lock_guard lock(mutex_);
      ++counter_;
      group = stagingGroupName(counter_, stagingMilliseconds(clock_.systemNow()));
      // Noted before the folder exists, so that no sweep of this instance can take it.
      if (!ownGroups_.insert(group).second) continue;
    }
    const fs::path folder = templatesRoot_ / group;
    if (::mkdir(folder.c_str(), 0777) == 0) return group;
    const std::error_code error(errno, std::generic_category());
    forgetOwnGroup(group);
    // Another stager holds this name (it staged in the same millisecond with the same count).
    if (error == std::errc::file_exists && attempt < kStagingNameAttempts) continue;
    throw fs::filesystem_error("cannot create the staging group", folder, error);
  }
}

ProToolsTemplateStaging::Staged ProToolsTemplateStaging::stage(const fs::path& templateFile) {
  sweepOrphans();
  const std::string name = templateFile.stem().string();
  std::string group;
  try {
    group = makeOwnGroup();
  } catch (const fs::filesystem_error& error) {
    throw Failure::notWritable(stagingErrorReason(error.code()));
  }
  const fs::path groupURL = templatesRoot_ / group;
  try {
    // The record comes first: from here on every sweep, in any process, knows the group is taken.
    FolderOwnerRecord::forThisProcess(clock_.systemNow()).write(groupURL);
    const fs::path destination = groupURL / (name + std::string(kTemplateExtension));
    if (fs::exists(fs::symlink_status(destination))) fs::remove(destination);
    fs::copy_file(templateFile, destination);
  } catch (const std::exception& error) {
    std::error_code ignored;
    fs::remove_all(groupURL, ignored);
    forgetOwnGroup(group);
    const auto* systemError = dynamic_cast<const std::system_error*>(&error);
    throw Failure::notWritable(systemError ? stagingErrorReason(systemError->code()) : std::string(error.what()));
  }
  return Staged{.group = group, .name = name, .groupURL = groupURL};
}

void ProToolsTemplateStaging::unstage(const Staged& staged) noexcept {
  try {
    std::error_code ignored;
    fs::remove_all(staged.groupURL, ignored);
    forgetOwnGroup(staged.group);
  } catch (const std::exception&) {
  }
}

void ProToolsTemplateStaging::sweepOrphans() noexcept {
  try {
    const std::set<std::string> own = ownGroups();
    const platform::Clock::WallTime now = clock_.systemNow();
    std::error_code error;
    fs::directory_iterator entries(templatesRoot_, error);
    if (error) return;
    std::vector<fs::path> orphans;
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with('.') || !name.starts_with(kGroupPrefix) || own.contains(name)) continue;
      std::error_code statusError;
      const fs::file_status status = entry.symlink_status(statusError);
      if (statusError) continue;
      // Stagers make only real folders: a file or a link with the prefix is nobody's group.
      if (fs::is_directory(status) && !stagingGroupIsOrphan(entry.path(), now)) continue;
      orphans.push_back(entry.path());
    }
    for (const fs::path& orphan : orphans) {
      std::error_code ignored;
      // remove_all removes a symbolic link itself and never descends through one.
      fs::remove_all(orphan, ignored);
      Log::automation().notice("template: swept orphan group '{}'", orphan.filename().string());
    }
  } catch (const std::exception&) {
  }
}

}  // namespace orvin2
