// FolderOwnerRecord: the hidden record ".owner" inside a working folder that names the process the
// folder belongs to, so that a clean-up in another process (or a later run) can tell a folder still
// in use from one left behind.
//
// The template staging groups, the temporary import folders and the stereo-merge folders carry one;
// the helper and the panel both make such folders and both clean them up, whatever their version,
// so the record is one JSON object shared by all of them:
//     {"pid": 4242, "start_time": 1234567, "staged_at_ms": 1741943702000}
// `pid` is the owning process, `start_time` its start time in clock ticks since boot (field 22 of
// /proc/<pid>/stat; 0 when unknown), so that an unrelated process that was given the same pid later
// is not taken for the owner, and `staged_at_ms` the wall-clock time the folder was taken, in
// milliseconds since 1970. A process whose start time differs, that no longer exists or that has
// ended (a zombie) is gone.
//
// A plain value; reading and writing touch only the one file. Any thread may call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Concurrency/Clock.h"

namespace orvin2 {

struct FolderOwnerRecord {
  // The record's file name inside the folder (hidden, so listings of the folder's content skip it).
  static constexpr std::string_view kFileName = ".owner";

  long pid = 0;
  // Clock ticks after boot at which the process started; 0 when unknown.
  unsigned long long startTime = 0;
  std::int64_t takenAtMs = 0;

  // The record of the calling process, dated `now`.
  static FolderOwnerRecord forThisProcess(platform::Clock::WallTime now);

  // Reads the record of `folder` without following a link in its place; nothing when it is missing,
  // not a regular file, too large or not a record.
  static std::optional<FolderOwnerRecord> read(const std::filesystem::path& folder);

  // Writes the record into `folder` atomically. Throws the file system's error.
  void write(const std::filesystem::path& folder) const;

  // The record's JSON text (keys in the order shown above).
  std::string text() const;

  // Whether the owning process still runs (see above).
  bool ownerIsAlive() const;

  platform::Clock::WallTime takenAt() const;

  // The modification time of `path` itself (a link is not followed), or nothing: how old a folder
  // without a record is.
  static std::optional<platform::Clock::WallTime> modifiedAt(const std::filesystem::path& path);
};

}  // namespace orvin2
