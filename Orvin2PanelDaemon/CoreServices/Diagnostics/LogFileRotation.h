// LogFileRotation: the file rules of the daily log: how live files and archives are named, when a
// live file is archived, and archiving itself.
//
// The logs folder holds one live file per local day, "orvin2-YYYYMMDD.log", and gzip archives of
// former live files, "orvin2-YYYYMMDD.log.gz" or, when that name is taken, the first free of
// "orvin2-YYYYMMDD-1.log.gz", "-2", ... Before each append the log file sink archives every live
// file of another day, and the current one once it has grown past its size limit. Other files of
// the folder (the import phase journal, names that do not fit the pattern exactly) are never
// touched.
//
// Pure file-system operations with no shared state; any thread may call them, but archiving one
// folder from two threads at once may pick the same archive name (the sink archives from one
// thread only). Days are local days in the process's time zone (TZ).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvin2 {

class LogFileRotation final {
 public:
  LogFileRotation() = delete;

  static constexpr std::string_view kLivePrefix = "orvin2-";
  static constexpr std::string_view kLiveSuffix = ".log";
  static constexpr std::string_view kArchiveSuffix = ".log.gz";
  // A live file larger than this is archived before the next append.
  static constexpr std::int64_t kMaxLiveBytes = 2 * 1024 * 1024;

  // The local day of `now` as YYYYMMDD.
  static std::string dayStamp(std::chrono::system_clock::time_point now);
  // "orvin2-" + dayStamp(now) + ".log".
  static std::string liveFileName(std::chrono::system_clock::time_point now);

  // Whether `name` is a live file name: the prefix, exactly eight ASCII digits, the suffix.
  static bool isLiveFileName(std::string_view name);

  // The regular files of `folder` (hidden ones left out) with a live file name, other than
  // `keeping`, in listing order. Empty when the folder cannot be listed.
  static std::vector<std::filesystem::path> staleLiveFiles(const std::filesystem::path& folder,
                                                           const std::filesystem::path& keeping);

  // Whether the live file must be archived before appending at `now`: false when it does not
  // exist (or its attributes cannot be read); true when its name is not today's (the day changed
  // since the name was made); otherwise whether its size exceeds `maxBytes` (a file of exactly
  // maxBytes is kept).
  static bool shouldRotate(const std::filesystem::path& liveFile, std::chrono::system_clock::time_point now,
                           std::int64_t maxBytes);

  // The archive path for `liveFile`: its name without ".log" plus ".log.gz" in the same folder, or
  // the first of "-1.log.gz", "-2.log.gz", ... that no file occupies.
  static std::filesystem::path uniqueCompressedURL(const std::filesystem::path& liveFile);

  // Reads `file` whole and writes the gzip archive of its bytes from `fromByte` on (its plain bytes
  // if compression fails) atomically under uniqueCompressedURL(file). Returns the file's length as
  // read, the point it is now archived through; nothing, writing nothing, when the file cannot be
  // read or the archive cannot be written. Does not remove `file`: the log file sink does that, and
  // remembers what it archived of a file it could not remove, so no byte is archived twice.
  // Never throws.
  static std::optional<std::uint64_t> writeArchive(const std::filesystem::path& file,
                                                   std::uint64_t fromByte = 0) noexcept;
};

}  // namespace orvin2
