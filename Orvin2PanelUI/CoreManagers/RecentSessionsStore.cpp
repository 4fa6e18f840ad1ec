/*
 * Stores the recent sessions as a binary property list, turning each entry into a dictionary and
 * back through encode() and decode(). When load() meets damage it returns what it can still use,
 * an empty list or the good entries, and has keepAside() copy the file before a later save()
 * replaces it. Both directions work on the whole list, so adding one session means passing save()
 * everything that is to remain.
 */
#include "Orvin2PanelUI/CoreManagers/RecentSessionsStore.h"

#include <array>
#include <exception>
#include <limits>

#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Coding/BinaryPropertyList.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Defaults/KeptAside.h"
#include "Platform/Paths/FileUrl.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace {

// The screens an entry may name when read. encode() does not check against this list, so a session
// saved with another state is skipped on the next load.
constexpr std::array<AppState, 5> kRecentOperations{AppState::dashboard, AppState::organize, AppState::exportScreen,
                                                   AppState::import, AppState::processing};

// Big enough for ten entries many times over; a larger file is not ours.
constexpr std::size_t kMaxRecentsFileBytes = 4 << 20;

// Keys that match no listed screen are ignored, while a second match or a value that is not a
// dictionary fails the entry. One listed screen beside an unknown key is therefore accepted; two
// listed screens are not.
std::optional<AppState> recentOperation(const platform::Dictionary& dictionary, std::string* failure) {
  std::optional<AppState> found;
  for (const auto& [key, value] : dictionary) {
    for (const AppState state : kRecentOperations) {
      if (codingKey(state) != key) continue;
      if (!value.dictionaryIf() || found) {
        if (failure) *failure = "operation: expected exactly one screen with an empty dictionary";
        return std::nullopt;
      }
      found = state;
    }
  }
  if (!found && failure) *failure = "operation: no screen named";
  return found;
}

}  // namespace

platform::Value RecentSession::encode() const {
  platform::Dictionary entry;
  entry.set("id", platform::Value(id.text()));
  entry.set("name", platform::Value(name));
  // The URL sits one level down, under "relative", which is where decode() looks for it.
  entry.set("path", platform::Value(platform::Dictionary{{"relative", platform::Value(platform::FileUrl(path).absoluteString())}}));
  entry.set("operation",
            platform::Value(platform::Dictionary{{std::string(codingKey(operation)), platform::Value(platform::Dictionary{})}}));
  entry.set("tracksCount", platform::Value(tracksCount));
  entry.set("openedAt", platform::Value(openedAt));
  return platform::Value(std::move(entry));
}

// Checks the fields in order and stops at the first bad one, whose reason goes to `failure`; a
// half-filled session is not returned. Extra keys in the entry are ignored.
std::optional<RecentSession> RecentSession::decode(const platform::Value& value, std::string* failure) {
  const auto fail = [failure](const char* reason) -> std::optional<RecentSession> {
    if (failure) *failure = reason;
    return std::nullopt;
  };
  const platform::Dictionary* entry = value.dictionaryIf();
  if (!entry) return fail("not a dictionary");
  RecentSession session;
  const platform::Value* id = entry->find("id");
  if (!id || !id->stringIf()) return fail("id: missing or not text");
  const auto uuid = platform::Uuid::parse(*id->stringIf());
  if (!uuid) return fail("id: not a UUID");
  session.id = *uuid;
  const platform::Value* name = entry->find("name");
  if (!name || !name->stringIf()) return fail("name: missing or not text");
  session.name = *name->stringIf();
  const platform::Value* path = entry->find("path");
  const platform::Dictionary* url = path ? path->dictionaryIf() : nullptr;
  const platform::Value* relative = url ? url->find("relative") : nullptr;
  if (!relative || !relative->stringIf()) return fail("path: missing or not a URL");
  const auto parsed = platform::FileUrl::parse(*relative->stringIf());
  if (!parsed) return fail("path: not a file URL");
  session.path = parsed->path();
  const platform::Value* operation = entry->find("operation");
  if (!operation || !operation->dictionaryIf()) return fail("operation: missing or not a dictionary");
  const auto state = recentOperation(*operation->dictionaryIf(), failure);
  // recentOperation() has already written the reason, and fail() would overwrite it.
  if (!state) return std::nullopt;
  session.operation = *state;
  const platform::Value* count = entry->find("tracksCount");
  const auto tracks = count ? count->asUInt64() : std::nullopt;
  if (!tracks) return fail("tracksCount: missing or not a count");
  session.tracksCount = *tracks;
  const platform::Value* openedAt = entry->find("openedAt");
  if (!openedAt || !openedAt->dateIf()) return fail("openedAt: missing or not a date");
  session.openedAt = *openedAt->dateIf();
  return session;
}

std::filesystem::path RecentSessionsStore::defaultFileURL() {
  std::filesystem::path root;
  try {
    // Without an application-support folder the list goes to the temporary folder, and if that
    // cannot be found either, to /tmp, so there is still a path to use.
    root = platform::Paths::applicationSupport();
  } catch (const std::exception&) {
    std::error_code error;
    root = std::filesystem::temp_directory_path(error);
    if (error) root = "/tmp";
  }
  return root / kContainerFolder / kFileName;
}

void RecentSessionsStore::keepAside() const {
  // A file read again as it was is kept once: its copy is found by its bytes.
  const std::optional<std::string> bytes = platform::AtomicFile::read(fileURL_, kMaxRecentsFileBytes);
  // When the file cannot be read there are no bytes to find an earlier copy by, and null is
  // passed.
  const std::optional<std::filesystem::path> aside = platform::KeptAside::pathFor(fileURL_, bytes ? &*bytes : nullptr);
  std::error_code error;
  if (!aside) {
    error = std::make_error_code(std::errc::permission_denied);
  } else if (std::filesystem::symlink_status(*aside, error).type() != std::filesystem::file_type::not_found) {
    return;  // kept before
  } else {
    // symlink_status may have left its not-found error here, although not found is the wanted
    // answer.
    error.clear();
    // Copying leaves the original in place, and copy_options::none turns a target that has
    // appeared meanwhile into an error instead of replacing it.
    std::filesystem::copy_file(fileURL_, *aside, std::filesystem::copy_options::none, error);
  }
  if (error) {
    Log::general().error("RecentSessionsStore: could not keep the damaged file aside \u2014 {}", error.message());
  } else {
    Log::general().error("RecentSessionsStore: the damaged file is kept as {}", aside->string());
    platform::KeptAside::report({.subject = std::string(kKeptAsideSubject), .original = fileURL_, .copy = *aside});
  }
}

std::vector<RecentSession> RecentSessionsStore::load() {
  std::error_code missing;
  // A first run ends here without a log line; a path that cannot be examined also counts as
  // missing.
  if (!std::filesystem::exists(fileURL_, missing)) return {};
  platform::Value root;
  try {
    const auto bytes = platform::AtomicFile::read(fileURL_, kMaxRecentsFileBytes);
    if (!bytes) {
      Log::general().error("RecentSessionsStore: load failed, resetting to empty \u2014 the file cannot be read");
      keepAside();
      return {};
    }
    root = platform::BinaryPropertyList::decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
  } catch (const std::exception& error) {
    Log::general().error("RecentSessionsStore: load failed, resetting to empty \u2014 {}", error.what());
    keepAside();
    return {};
  }
  const platform::Array* entries = root.arrayIf();
  if (!entries) {
    Log::general().error("RecentSessionsStore: load failed, resetting to empty \u2014 the file holds no list");
    keepAside();
    return {};
  }
  std::vector<RecentSession> sessions;
  bool damaged = false;
  for (std::size_t index = 0; index < entries->size(); ++index) {
    std::string failure;
    if (auto session = RecentSession::decode((*entries)[index], &failure)) {
      sessions.push_back(std::move(*session));
    } else {
      // One bad entry does not cost the others: of three with the second damaged, the first and
      // third are returned in their order.
      damaged = true;
      Log::general().error("RecentSessionsStore: entry {} skipped \u2014 {}", index, failure);
    }
  }
  // Called once, however many entries failed. Saving the returned list drops the skipped ones from
  // the file, and the copy then still holds them.
  if (damaged) keepAside();
  return sessions;
}

// A failure is only logged; the caller is not told. An empty vector writes an empty list and does
// not delete the file.
void RecentSessionsStore::save(const std::vector<RecentSession>& sessions) {
  try {
    platform::Array entries;
    for (const auto& session : sessions) entries.push_back(session.encode());
    const platform::Data bytes = platform::BinaryPropertyList::encode(platform::Value(std::move(entries)));
    // The folder may not exist before the first save.
    std::filesystem::create_directories(fileURL_.parent_path());
    platform::AtomicFile::write(fileURL_, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } catch (const std::exception& error) {
    Log::general().error("RecentSessionsStore: save failed \u2014 {}", error.what());
  }
}

}  // namespace orvin2
