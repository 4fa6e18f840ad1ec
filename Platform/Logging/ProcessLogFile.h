// ProcessLogFile: the on-disk copy of a process's log, a small text file per program that outlives
// the process, so that what a program logged before it stopped can still be read after it is gone.
//
// The Logging root owns the one a process writes (Logging::startFileCopy) and hands it every
// stored entry as one line. Tests make their own to check the files, the limits and the faults.
//
// Files, in the folder given (made private, mode 0700, when missing; an existing one must be a real
// folder of ours closed to others, else the copy does not start):
//     <program>.log     the entries written most recently, one line each, ended by a line feed
//     <program>.log.1   the file before it, once the current one reached maxFileBytes
// Both are mode 0600. A line reads as the panel's log snapshot writes one:
//     2026-12-18T03:45:57.123Z notice com.example.product/general: the message
// with the time in UTC to the millisecond; line breaks in the message read as spaces, and a line
// longer than kMaxLineBytes is cut there and ends with "…". So the folder holds about twice
// maxFileBytes at most.
//
// Several processes of one program may write the same file at once (a second one started while
// the first serves, say): each line is appended in one write, so lines never interleave, and a
// rotation renames the file under a lock on it, so two processes reaching the limit together
// rotate once and both go on in the new file. A line a process could not finish (a full disk, the
// process killed) is ended before the next line is written, by that process or the next one.
//
// Nothing here throws or writes to standard error. A write that fails (a full disk) loses its line
// and the next one tries again; a file that cannot be opened or rotated stops the copy for good:
// append() then does nothing.
//
// Thread safety: none; the Logging root calls it under its sink's lock.
#pragma once

#include "Platform/Logging/LogLevel.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class ProcessLogFile {
 public:
  static constexpr std::uint64_t kDefaultMaxFileBytes = 2 * 1024 * 1024;
  static constexpr std::size_t kMaxLineBytes = 16 * 1024;
  static constexpr std::string_view kCurrentSuffix = ".log";
  static constexpr std::string_view kPreviousSuffix = ".log.1";

  struct Options {
    // A plain file name (the program's executable name): the files are named after it.
    std::string program;
    // Where the files are kept; open() refuses none. Logging::startFileCopy puts its default
    // folder here when it is empty.
    std::filesystem::path folder;
    // The current file is rotated before a line would take it past this size.
    std::uint64_t maxFileBytes = kDefaultMaxFileBytes;
  };

  // Makes the folder when missing and opens the current file for appending (creating it); none
  // when the program name is not a plain file name, the folder is not a private folder of ours or
  // cannot be made, or the file cannot be opened.
  static std::unique_ptr<ProcessLogFile> open(Options options) noexcept;

  ~ProcessLogFile();
  ProcessLogFile(const ProcessLogFile&) = delete;
  ProcessLogFile& operator=(const ProcessLogFile&) = delete;

  // Appends `line` (one line ended by a line feed, as line() makes it), rotating first when it
  // would take the current file past maxFileBytes. Never fails its caller.
  void append(std::string_view line) noexcept;

  // Whether lines are still written: false once a rotation failed.
  bool isWriting() const { return fd_ >= 0; }

  const std::filesystem::path& currentFile() const { return current_; }
  const std::filesystem::path& previousFile() const { return previous_; }

  // ISO 8601 in UTC to the millisecond ("2026-12-18T03:45:57.123Z"), the time every log line of
  // the products' starts with.
  static std::string timeText(std::chrono::system_clock::time_point time);

  // One entry's line, ended by a line feed.
  static std::string line(std::chrono::system_clock::time_point time, LogLevel level, std::string_view subsystem,
                          std::string_view category, std::string_view message);

 private:
  explicit ProcessLogFile(const Options& options);

  bool openCurrent();
  bool rotate();

  std::filesystem::path current_;
  std::filesystem::path previous_;
  std::uint64_t maxFileBytes_;
  std::size_t maxLineBytes_;
  int fd_ = -1;
  // The current file's size as last seen by this process.
  std::uint64_t size_ = 0;
  // The file ends in a line cut short, which the next line must first end.
  bool lineOpen_ = false;
};

}  // namespace platform
