#include "Platform/Defaults/KeptAside.h"

#include "Platform/Defaults/AtomicFile.h"

#include <memory>
#include <mutex>
#include <utility>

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

namespace {

struct Reports {
  std::mutex mutex;
  std::vector<KeptAside::Kept> kept;                   // guarded by mutex
  std::shared_ptr<const std::function<void()>> listener;  // guarded by mutex
};

// Never destroyed: a store may keep a copy while the process exits.
Reports& reports() {
  static Reports* const shared = new Reports;
  return *shared;
}

}  // namespace

void KeptAside::report(Kept kept) {
  std::shared_ptr<const std::function<void()>> listener;
  {
    std::lock_guard lock(reports().mutex);
    reports().kept.push_back(std::move(kept));
    listener = reports().listener;
  }
  if (listener && *listener) (*listener)();
}

std::vector<KeptAside::Kept> KeptAside::takeReported() {
  std::lock_guard lock(reports().mutex);
  return std::exchange(reports().kept, {});
}

void KeptAside::onReport(std::function<void()> listener) {
  auto shared = listener ? std::make_shared<const std::function<void()>>(std::move(listener)) : nullptr;
  std::lock_guard lock(reports().mutex);
  reports().listener = std::move(shared);
}

}  // namespace platform
