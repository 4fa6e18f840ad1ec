// RecentSession and RecentSessionsStore: the sessions the user worked on last, as the recents file
// "recents.orvinbin" holds them: a binary property list whose root is an array of at most 10
// dictionaries, newest first, each with exactly the keys "id" (upper-case UUID text), "name",
// "path" ({"relative": "file://…"}), "operation" ({"<screen>": {}}), "tracksCount" and "openedAt"
// (a date).
//
// The file is read entry by entry: an entry that does not decode is skipped with a log line and the
// others load. A file with any damage (a bad entry, or bytes that are no property list) is copied
// beside itself as "recents.orvinbin.unreadable" when it is read, so the next save, which rewrites
// the whole list, never destroys what the user could still recover.
//
// The store keeps no state besides its location; load and save may run on any thread (the manager
// saves on its persister's worker, one save at a time).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Orvin2PanelUI/Navigation/AppState.h"
#include "Platform/Coding/Value.h"
#include "Platform/Uuid/Uuid.h"

namespace orvin2 {

struct RecentSession {
  platform::Uuid id = platform::Uuid::random();
  std::string name;
  std::filesystem::path path;
  AppState operation = AppState::import;
  std::uint64_t tracksCount = 0;
  platform::Date openedAt;

  // The entry's dictionary with its six keys in this order.
  platform::Value encode() const;
  // None for an entry that lacks a key or holds a value of the wrong kind.
  static std::optional<RecentSession> decode(const platform::Value& value, std::string* failure = nullptr);

  friend bool operator==(const RecentSession&, const RecentSession&) = default;
};

class RecentSessionsStoring {
 public:
  virtual ~RecentSessionsStoring() = default;
  // The stored list; never fails (an empty list stands for every problem).
  virtual std::vector<RecentSession> load() = 0;
  // Writes the whole list; reports nothing.
  virtual void save(const std::vector<RecentSession>& sessions) = 0;
};

class RecentSessionsStore final : public RecentSessionsStoring {
 public:
  static constexpr std::string_view kFileName = "recents.orvinbin";
  static constexpr std::string_view kUnreadableSuffix = ".unreadable";
  // What the user is told could not be read when the file is kept aside (KeptAside::report).
  static constexpr std::string_view kKeptAsideSubject = "your recent sessions";
  static constexpr std::string_view kContainerFolder = "com.varda-co.orvin2";

  explicit RecentSessionsStore(std::filesystem::path fileURL) : fileURL_(std::move(fileURL)) {}

  // Application Support's container folder, else the temporary folder's; creates nothing.
  static std::filesystem::path defaultFileURL();

  const std::filesystem::path& fileURL() const { return fileURL_; }
  std::vector<RecentSession> load() override;
  void save(const std::vector<RecentSession>& sessions) override;

 private:
  void keepAside() const;

  std::filesystem::path fileURL_;
};

}  // namespace orvin2
