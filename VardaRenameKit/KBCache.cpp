/*
 * Locates, names and writes the compiled knowledge-base files. A caller gets a folder from
 * `defaultDirectory`, a digest-based name from `filePath`, and hands both bytes and path to
 * `store`, which prunes other cache files only after its own write has succeeded.
 */
#include "VardaRenameKit/KBCache.h"

#include "VardaRenameKit/KBBinaryFormat.h"

#include "Platform/Paths/Paths.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

namespace varda::rename {

namespace {

std::optional<std::filesystem::path> cacheRoot() {
  const char* configured = std::getenv("XDG_CACHE_HOME");
  // An unset, empty or relative value falls through to the home folder.
  if (configured != nullptr && *configured != '\0' && std::filesystem::path(configured).is_absolute()) {
    return std::filesystem::path(configured);
  }
  try {
    return platform::Paths::home() / ".cache";
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // `write` may take only part of the bytes; the loop goes on with the rest, and a call
    // interrupted by a signal is repeated.
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// The temporary file lives in the target's folder (so the rename stays on one file system) under a
// name that pruning never matches.
bool writeAtomically(std::span<const std::uint8_t> bytes, const std::filesystem::path& location) {
  // `mkstemp` replaces the six X's in this string, so afterwards it holds the real name for the
  // rename or the removal.
  std::string temporary = (location.parent_path() / ".kb-write-XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  // The data is flushed to disk before the rename, so the final name is not given to a file whose
  // contents are still unwritten.
  const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  // Evaluated separately from `written`, so the descriptor is closed after a failed write too.
  const bool closed = ::close(fd) == 0;
  std::error_code error;
  if (written && closed) {
    std::filesystem::permissions(temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 error);
    std::filesystem::rename(temporary, location, error);
    // The rename overwrites `error`, so its outcome alone decides here, not that of the permission
    // change.
    if (!error) return true;
  }
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace

std::optional<std::filesystem::path> KBCache::defaultDirectory() {
  const auto root = cacheRoot();
  if (!root) return std::nullopt;
  const std::filesystem::path folder = *root / kFolderName;
  try {
    platform::Paths::makeFolders(folder);
  } catch (const std::exception&) {
    // Checked below: whatever is there decides.
  }
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

std::filesystem::path KBCache::filePath(std::span<const std::uint8_t> sha256, const std::filesystem::path& folder) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "kb-";
  // Each byte gives two digits, high half first: 0xA7 becomes "a7".
  for (std::size_t i = 0; i < std::min<std::size_t>(8, sha256.size()); ++i) {
    name.push_back(kHex[sha256[i] >> 4]);
    name.push_back(kHex[sha256[i] & 0x0F]);
  }
  name += "-fmt" + std::to_string(KBBinaryFormat::kFormatVersion) + ".bin";
  return folder / name;
}

void KBCache::store(std::span<const std::uint8_t> bytes, const std::filesystem::path& location) {
  if (!writeAtomically(bytes, location)) return;
  std::error_code error;
  std::filesystem::directory_iterator items(location.parent_path(), error);
  if (error) return;
  const std::string written = location.filename().string();
  // Names are gathered first so that nothing is removed while the folder is being listed.
  std::vector<std::filesystem::path> stale;
  for (const auto& item : items) {
    const std::string name = item.path().filename().string();
    if (name != written && name.starts_with("kb-") && name.ends_with(".bin")) stale.push_back(item.path());
  }
  for (const auto& path : stale) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  }
}

}  // namespace varda::rename
