// Logging: the process-wide root of the logging facility: its store, its minimum level, its
// console output, its copy on disk and its clock.
//
// Logging is process-wide by nature, so this is the one place in the system with global state.
// The composition root (an executable's main) calls configure() once at start; every Logger and
// LogCapture then works through this root. A process that never configures it (a unit test) gets
// a safe default: entries at info and above go to the store, nothing is written to stderr or to
// disk, and the time comes from the system clock.
//
// The store lives in memory and ends with the process. A program whose log must outlive it (one
// started with no terminal, whose end a person looks into later) also keeps a copy on disk, as
// the platform's own log keeps every process's: startFileCopy writes every entry the store keeps,
// of every subsystem, to a small rotating file of the program's own (ProcessLogFile) in a
// per-user folder.
//
// The root lives until the process ends, after every static destructor, so logging from static
// destructors and late threads stays safe.
//
// Thread safety: every member may be called from any thread at any time; changes take effect for
// the messages logged after the call returns.
#pragma once

#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/LogStore.h"
#include "Platform/Logging/ProcessLogFile.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace spdlog {
class logger;
}

namespace platform {

// Where log entries get their time. Must be callable from any thread; calls are serialised.
using LogClock = std::function<std::chrono::system_clock::time_point()>;

// What an executable sets up at start. The defaults suit an executable.
struct LoggingOptions {
  // Messages below this level are neither stored nor shown.
  LogLevel minimumLevel = LogLevel::info;
  // Writes each entry as a line on `consoleStream`.
  bool consoleOutput = true;
  // Must stay open for as long as the console may write to it.
  std::FILE* consoleStream = stderr;
  LogStoreLimits storeLimits{};
  // Empty: the system clock.
  LogClock clock;
};

class Logging {
 public:
  Logging() = delete;

  // Applies every option at once. Meant to be called once by the composition root before it logs,
  // but may be called again (tests do); entries already stored are kept, as far as the new store
  // limits allow. Throws std::invalid_argument for store limits of zero, leaving everything as it
  // was.
  static void configure(LoggingOptions options);

  static void setMinimumLevel(LogLevel level);
  static LogLevel minimumLevel();

  // Switches the console lines on or off.
  static void setConsoleOutput(bool enabled);

  // The folder of the programs' on-disk logs: kFileCopyFolderName in the user's data folder
  // (Paths::applicationSupport), beside the products' own folders. Throws PathError without a
  // home folder.
  static constexpr std::string_view kFileCopyFolderName = "orvin-log";
  static std::filesystem::path defaultFileCopyFolder();

  // From now on, also writes every entry the store keeps to the on-disk log `options` names (in
  // defaultFileCopyFolder() when it names no folder), replacing any copy started before. Returns
  // whether the copy started: false (and no copy) when the folder or the file cannot be made or
  // opened. Never throws; logging works the same either way, and a copy that later cannot write
  // (a full disk) loses lines, never a log call. configure() leaves the copy as it is.
  static bool startFileCopy(ProcessLogFile::Options options);
  // Stops the copy and closes its file.
  static void stopFileCopy();

  // Replaces the time source; an empty clock restores the system clock.
  static void setClock(LogClock clock);
  // The current time by the log clock.
  static std::chrono::system_clock::time_point now();

  // The process's log store: every stored entry of every Logger, queryable by time and sequence.
  static LogStore& store();

  // Whether a message at `level` would be recorded anywhere: stored, or seen by a live
  // LogCapture that wants it. Loggers check this before formatting anything.
  static bool isEnabled(LogLevel level);

 private:
  friend class Logger;
  friend class LogCapture;

  // The spdlog logger of a channel, made on first use and shared by every Logger of the channel.
  static std::shared_ptr<spdlog::logger> channel(std::string_view subsystem, std::string_view category);

  // Registers a capture listener wanting entries at or above `minimum`; entries of that level are
  // then logged even below the minimum level (and reach the listeners only). Returns the id to
  // give removeCaptureListener.
  static std::uint64_t addCaptureListener(LogLevel minimum, std::function<void(const LogEntry&)> listener);
  static void removeCaptureListener(std::uint64_t id);
};

}  // namespace platform
