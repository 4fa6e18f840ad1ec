#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileRotation.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <exception>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "Orvin2PanelDaemon/CoreServices/Diagnostics/GzipArchive.h"
#include "Platform/Defaults/AtomicFile.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kDigits = 8;
// A live file is archived past 2 MiB; a stale one may have grown past that only when archiving kept
// failing. This bounds what one archive step reads into memory.
constexpr std::size_t kMaxArchivedFileBytes = 512 * 1024 * 1024;

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string LogFileRotation::dayStamp(std::chrono::system_clock::time_point now) {
  const std::time_t whole = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(now));
  std::tm local{};
  if (localtime_r(&whole, &local) == nullptr) return "00000000";
  return fmt::format("{:04}{:02}{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string LogFileRotation::liveFileName(std::chrono::system_clock::time_point now) {
  std::string name(kLivePrefix);
  name += dayStamp(now);
  name += kLiveSuffix;
  return name;
}

bool LogFileRotation::isLiveFileName(std::string_view name) {
  if (name.size() != kLivePrefix.size() + kDigits + kLiveSuffix.size()) return false;
  if (!name.starts_with(kLivePrefix) || !name.ends_with(kLiveSuffix)) return false;
  const std::string_view digits = name.substr(kLivePrefix.size(), kDigits);
  for (const char c : digits) {
    if (!isAsciiDigit(c)) return false;
  }
  return true;
}

std::vector<fs::path> LogFileRotation::staleLiveFiles(const fs::path& folder, const fs::path& keeping) {
  std::vector<fs::path> stale;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return stale;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.starts_with('.') || !isLiveFileName(name) || name == keeping.filename().string()) continue;
    std::error_code statusError;
    if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
    stale.push_back(path);
  }
  return stale;
}

bool LogFileRotation::shouldRotate(const fs::path& liveFile, std::chrono::system_clock::time_point now,
                                   std::int64_t maxBytes) {
  struct stat info {};
  // A file whose attributes cannot be read is, to the appender too, a file that is not there.
  if (::stat(liveFile.c_str(), &info) != 0) return false;
  if (liveFile.filename().string() != liveFileName(now)) return true;
  return static_cast<std::int64_t>(info.st_size) > maxBytes;
}

fs::path LogFileRotation::uniqueCompressedURL(const fs::path& liveFile) {
  const fs::path folder = liveFile.parent_path();
  const std::string base = liveFile.stem().string();
  fs::path candidate = folder / (base + std::string(kArchiveSuffix));
  struct stat info {};
  // A name is free when nothing, not even a dangling link, sits there. Any other failure ends the
  // search at that name: the write to it fails and the file is archived at a later pass.
  for (std::uint64_t i = 1; ::lstat(candidate.c_str(), &info) == 0; ++i) {
    candidate = folder / fmt::format("{}-{}{}", base, i, kArchiveSuffix);
  }
  return candidate;
}

std::optional<std::uint64_t> LogFileRotation::writeArchive(const fs::path& file, std::uint64_t fromByte) noexcept {
  try {
    const std::optional<std::string> contents = platform::AtomicFile::read(file, kMaxArchivedFileBytes);
    if (!contents) return std::nullopt;
    const std::string_view part =
        std::string_view(*contents).substr(std::min<std::uint64_t>(fromByte, contents->size()));
    const std::optional<std::string> compressed = GzipArchive::gzip(part);
    platform::AtomicFile::write(uniqueCompressedURL(file), compressed ? std::string_view(*compressed) : part);
    return contents->size();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace orvin2
