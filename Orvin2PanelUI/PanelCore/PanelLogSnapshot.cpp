#include "Orvin2PanelUI/PanelCore/PanelLogSnapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <fmt/format.h>

#include "Orvin2Shared/PanelWire/Orvin2Wire.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Logging/LogStore.h"
#include "Platform/Logging/ProcessLogFile.h"
#include "Platform/Paths/PathError.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

// The entry as the on-disk logs write it, its message as it was logged.
std::string line(const platform::LogEntry& entry) {
  return fmt::format("{} {} {}/{}: {}\n", platform::ProcessLogFile::timeText(entry.time),
                     platform::logLevelName(entry.level), entry.subsystem, entry.category, entry.message);
}

}  // namespace

fs::path PanelLogSnapshot::defaultFolder() {
  return platform::Paths::applicationSupport() / Orvin2Wire::kContainerName / kFolderName;
}

std::optional<fs::path> PanelLogSnapshot::write(const platform::LogStore& store, const fs::path& folder, pid_t pid) {
  try {
    platform::Paths::makeFolders(folder);
  } catch (const platform::PathError&) {
    return std::nullopt;
  }
  std::string text;
  for (const platform::LogEntry& entry : store.entriesAfter(0)) text += line(entry);
  const fs::path file = folder / ("panel-" + std::to_string(pid) + ".log");
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return std::nullopt;
  const bool written = platform::AtomicFile::writeAll(fd, text);
  return ::close(fd) == 0 && written ? std::optional(file) : std::nullopt;
}

}  // namespace orvin2
