#include "Platform/Defaults/KeptAside.h"

#include "Platform/Defaults/AtomicFile.h"

namespace platform {

namespace fs = std::filesystem;

std::string KeptAside::name(std::string_view name, int ordinal) {
  std::string kept(name);
  kept += kSuffix;
  if (ordinal > 1) kept += "-" + std::to_string(ordinal);
  return kept;
}

std::string KeptAside::firstFree(std::string_view name, const std::function<bool(const std::string&)>& taken,
                                 const std::function<bool(const std::string&)>& sameAs) {
  // Unbounded: there are finitely many copies, and keeping one must never fail for want of a name.
  for (int ordinal = 1;; ++ordinal) {
    std::string candidate = KeptAside::name(name, ordinal);
    if (!taken(candidate)) return candidate;
    if (sameAs && sameAs(candidate)) return candidate;
  }
}

std::optional<fs::path> KeptAside::pathFor(const fs::path& file, const std::string* bytes) {
  // Larger copies are never compared: they are simply not the same.
  constexpr std::size_t kLargestCompared = 64 * 1024 * 1024;
  bool unreadableFolder = false;
  const auto taken = [&](const std::string& candidate) {
    std::error_code error;
    const fs::file_type type = fs::symlink_status(candidate, error).type();
    if (type == fs::file_type::none) unreadableFolder = true;
    return type != fs::file_type::not_found;
  };
  const auto sameAs = [&](const std::string& candidate) {
    if (unreadableFolder) return true;  // ends the search; refused below
    return bytes != nullptr && AtomicFile::read(candidate, kLargestCompared) == *bytes;
  };
  const std::string found = firstFree(file.string(), taken, sameAs);
  if (unreadableFolder) return std::nullopt;
  return fs::path(found);
}

}  // namespace platform
