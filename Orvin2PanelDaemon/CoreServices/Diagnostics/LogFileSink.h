// LogFileSink: copies the helper's own log entries into plain-text daily files in the logs folder.
//
// The helper logs into the process's LogStore only. The composition root makes one sink, calls
// start() once (after purging the temporary import folder, before the session watcher starts) and
// stopAndDrain() when the helper ends. Every 30 seconds, on a thread of its own, the sink reads the
// entries stored since its last pass, keeps those of the product's and the scripting kit's
// subsystems (never the helper process's own "daemon" logger), turns them into lines (see
// LogFileLine), folds repeats and appends the batch to today's "orvin2-YYYYMMDD.log". Before
// appending it archives earlier days' files and a live file past 2 MiB (see LogFileRotation);
// when its loop starts it prunes the archives to 14 days and 20 MiB (see LogArchiveCleanup).
//
// The sink resumes by store sequence number, so no entry is written twice and none is skipped for
// sharing a timestamp with the last one written. A pass whose batch cannot be appended (the logs
// folder cannot be made, the file cannot be opened or written) does not move that mark: the next
// pass writes the same entries again with the new ones, as long as the store still holds them. A
// failed write is cut back to where it started, so a retried batch never appears twice. The first
// pass covers the 30 seconds before it.
//
// Archiving happens once per file: a file archived by a pass but not removable afterwards is
// remembered (by its identity and how far it was archived) and only its removal is retried at the
// later passes; should the sink have appended to it since (a live file past its size limit), only
// the bytes added since are archived, under the day's next free archive name. No day's lines are
// ever archived twice by one helper.
//
// Time: days and the cleanup's "now" come from the Sleeper's wall clock and the loop waits on it,
// so tests drive the sink with a VirtualClock.
//
// Thread safety: drainOnce() and drainAppendOnly() may be called from any thread; passes never
// overlap. start(), stopAndDrain() and the destructor belong to the owner's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "Platform/Concurrency/Sleeper.h"
#include "Platform/Logging/LogStore.h"

namespace orvin2 {

class LogFileSink {
 public:
  // Time between the end of one pass and the start of the next.
  static constexpr std::chrono::seconds kPassInterval{30};
  // How far back the first pass reads.
  static constexpr std::chrono::seconds kFirstPassLookBack{30};

  // Removes an archived file; true when it is gone. Called on the pass's thread.
  using FileRemover = std::function<bool(const std::filesystem::path&)>;

  // A sink over `store` writing into `logsDirectory`, waiting and reading the time on `sleeper`.
  // `store` and `sleeper` must outlive the sink. `remover` removes archived files (empty: the file
  // system's own removal). Nothing runs until start().
  LogFileSink(std::filesystem::path logsDirectory, platform::LogStore& store, platform::Sleeper& sleeper,
              FileRemover remover = {});

  // The helper's sink: its logs folder, the process's log store and the real clock.
  static std::unique_ptr<LogFileSink> forHelper();

  // Stops the loop (waking it from its wait) and joins it; no last pass. The loop holds nothing of
  // the sink beyond this, so a pass never outlives it.
  ~LogFileSink();

  LogFileSink(const LogFileSink&) = delete;
  LogFileSink& operator=(const LogFileSink&) = delete;

  // Starts the loop thread, which first prunes the archives (once per sink) and then runs a pass at
  // once and every kPassInterval after the previous pass ends. Returns at once; a second call while
  // the loop runs does nothing.
  void start();

  // Stops the loop, waits for a pass in progress, then runs one last pass so entries logged since
  // the previous pass reach the file. For the helper's orderly end.
  void stopAndDrain();

  // One pass: read the entries since the last one written, format, fold, append. Never throws.
  void drainOnce() noexcept;

  // One pass that only appends: no archiving, rotation or pruning. For a helper process that does
  // not hold the helper lock (one that installs itself, or one that finds another helper serving):
  // its few lines reach today's file in one append, beside the serving helper's own appends, while
  // the folder's files stay the serving helper's to archive. Never throws.
  void drainAppendOnly() noexcept;

  const std::filesystem::path& logsDirectory() const { return logsDirectory_; }

 private:
  // How far a file the sink archived, but could not remove, is archived; `device` and `inode` tell
  // it from another file that later takes its name.
  struct ArchivedFile {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t through = 0;
  };

  enum class Appending { rotating, only };

  void runLoop(std::stop_token token);
  void pass(Appending appending) noexcept;
  // For `rotating`: archives stale day files and an oversized live file first. Then appends `text`
  // to today's live file. Returns whether `text` was written whole; on failure an error is logged
  // in the general category and, for `rotating`, the file is as it was before the append. Needs
  // passMutex_.
  bool append(std::string_view text, Appending appending) noexcept;
  // Archives what was not archived yet of `file`, then removes it. Needs passMutex_.
  void archiveAndRemove(const std::filesystem::path& file);
  bool appendToLiveFile(const std::filesystem::path& liveFile, std::string_view text, Appending appending) noexcept;

  const std::filesystem::path logsDirectory_;
  platform::LogStore& store_;
  platform::Sleeper& sleeper_;
  const FileRemover remover_;

  // Held for a whole pass, so passes never overlap. Guards the members below it.
  std::mutex passMutex_;
  // The sequence number of the last entry handled (written, or skipped as not copied); none before
  // the first pass that found its starting point.
  std::optional<std::uint64_t> handledThrough_;
  bool didClean_ = false;
  // Files archived but still there, by path.
  std::map<std::filesystem::path, ArchivedFile> archived_;

  // Last, so it stops and joins before anything it uses goes away.
  std::jthread loop_;
};

}  // namespace orvin2
