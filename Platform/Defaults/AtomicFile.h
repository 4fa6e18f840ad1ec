// AtomicFile: whole-file reads with a size bound and whole-file replacement that is atomic.
//
// Used by DefaultsStore for its documents. A replacement is written to a temporary file in the
// same folder, flushed to disk, renamed over the target and the folder flushed, so that readers
// and a machine or process stopped at any moment see either the old or the new contents, never a
// mixture. A process killed mid-write may leave its temporary file (".<name>.XXXXXX") behind; it
// is never read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
 public:
  AtomicFile() = delete;

  // The contents of `path` when it is a regular file (a symbolic link to one is followed) of at
  // most `maxBytes`; nullopt when it is missing, unreadable, larger or not a regular file. Never
  // blocks on a FIFO or device. Never throws except for running out of memory.
  static std::optional<std::string> read(const std::filesystem::path& path, std::size_t maxBytes);

  // Replaces `path` with a new file (mode 0600) holding `contents`. The folder must exist. A
  // symbolic link at `path` is replaced, not followed. Throws std::system_error when a step fails;
  // `path` is then unchanged and no temporary file is left.
  static void write(const std::filesystem::path& path, std::string_view contents);

  // Writes all of `bytes` to the open descriptor `fd`, again after an interrupted or short write;
  // false (errno set) when a write fails. For files written in place rather than replaced.
  static bool writeAll(int fd, std::string_view bytes);
};

}  // namespace platform
