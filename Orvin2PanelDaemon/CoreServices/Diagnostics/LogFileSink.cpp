/*
 * Moves entries from the log store into today's file, in passes run by the loop thread or by a
 * direct caller. A pass holds passMutex_, reads what follows handledThrough_, formats and appends
 * it, and moves that mark past the batch only when the append succeeded or nothing needed writing.
 * A rotating pass first archives older or oversized files, with archived_ remembering those it
 * could not remove.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogArchiveCleanup.h"
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileLine.h"
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileRotation.h"
#include "Orvin2Shared/CoreUtils/AppSupportLocation.h"
#include "Orvin2Shared/CoreUtils/Log.h"
#include "Platform/Concurrency/CancellationError.h"
#include "Platform/Concurrency/SteadyClock.h"
#include "Platform/Defaults/AtomicFile.h"
#include "Platform/Logging/Logging.h"
#include "Platform/Paths/PathError.h"
#include "Platform/Paths/Paths.h"

namespace orvin2 {

namespace fs = std::filesystem;

namespace {

constexpr mode_t kLogFileMode = 0600;

// Writes all of `text` to `fd`, going on after short writes and interruptions.

bool removeFile(const fs::path& file) {
  // remove() returns false without an error when the file is already absent, so the error decides:
  // a missing file counts as removed.
  std::error_code error;
  fs::remove(file, error);
  return !error;
}

}  // namespace

LogFileSink::LogFileSink(fs::path logsDirectory, platform::LogStore& store, platform::Sleeper& sleeper,
                         FileRemover remover)
    : logsDirectory_(std::move(logsDirectory)),
      store_(store),
      sleeper_(sleeper),
      remover_(remover ? std::move(remover) : FileRemover(removeFile)) {}

std::unique_ptr<LogFileSink> LogFileSink::forHelper() {
  return std::make_unique<LogFileSink>(AppSupportLocation::logsDirectory(), platform::Logging::store(),
                                       platform::SteadyClock::shared());
}

LogFileSink::~LogFileSink() {
  loop_.request_stop();
  // stopAndDrain() may have joined the thread already, and joining again would throw.
  if (loop_.joinable()) loop_.join();
}

void LogFileSink::start() {
  if (loop_.joinable()) return;
  loop_ = std::jthread([this](std::stop_token token) { runLoop(std::move(token)); });
}

void LogFileSink::stopAndDrain() {
  loop_.request_stop();
  if (loop_.joinable()) loop_.join();
  // Run after the join, so it also picks up what was logged while the loop was ending.
  drainOnce();
}

void LogFileSink::runLoop(std::stop_token token) {
  {
    std::lock_guard lock(passMutex_);
    // start() can run again after stopAndDrain(); the flag keeps the cleanup to one per sink. The
    // lock keeps it from running while another thread's pass is making archives.
    if (!didClean_) {
      didClean_ = true;
      LogArchiveCleanup::cleanup(logsDirectory_, sleeper_.systemNow());
    }
  }
  while (!token.stop_requested()) {
    drainOnce();
    try {
      // A stop request ends the wait with CancellationError, so the thread finishes without
      // sitting out the interval.
      sleeper_.sleepFor(kPassInterval, token);
    } catch (const platform::CancellationError&) {
      return;
    }
  }
}

void LogFileSink::drainOnce() noexcept { pass(Appending::rotating); }

void LogFileSink::drainAppendOnly() noexcept { pass(Appending::only); }

void LogFileSink::pass(Appending appending) noexcept {
  try {
    std::lock_guard lock(passMutex_);
    std::vector<platform::LogEntry> entries;
    if (handledThrough_) {
      entries = store_.entriesAfter(*handledThrough_);
    } else {
      // Anything stored later than this is read by the next pass even if this one finds nothing.
      const std::uint64_t storedBefore = store_.lastSequence();
      entries = store_.entries(sleeper_.systemNow() - kFirstPassLookBack);
      if (entries.empty()) handledThrough_ = storedBefore;
    }
    if (entries.empty()) return;

    std::vector<LogFileLine> lines;
    for (const auto& entry : entries) {
      if (LogFileLine::isCopiedSubsystem(entry.subsystem)) lines.push_back(LogFileLine::fromEntry(entry));
    }
    const std::uint64_t newest = entries.back().sequence;
    // `newest` covers skipped entries too, so a batch with nothing to copy still moves the mark.
    // With a first batch of 41 to 45, success sets it to 45; failure sets it to 40, so the next
    // pass starts at 41 again. A later failure leaves it as it was.
    if (lines.empty() || append(LogFileLine::collapsedLines(lines), appending)) {
      handledThrough_ = newest;
    } else if (!handledThrough_) {
      // The first pass failed: retry from its first entry rather than from a moving time.
      handledThrough_ = entries.front().sequence - 1;
    }
  } catch (const std::exception&) {
    // Out of memory: the entries stay in the store for the next pass.
  }
}

bool LogFileSink::append(std::string_view text, Appending appending) noexcept {
  try {
    // The file is chosen by the time of the append, not of the entries: one logged at 23:59:50 and
    // appended at 00:00:10 lands in the new day's file.
    const fs::path liveFile = logsDirectory_ / LogFileRotation::liveFileName(sleeper_.systemNow());
    try {
      platform::Paths::makeFolders(logsDirectory_);
    } catch (const platform::PathError& error) {
      Log::general().error("LogFileSink: cannot create logs dir \u2014 {}", error.what());
      return false;
    }
    if (appending == Appending::only) return appendToLiveFile(liveFile, text, appending);
    for (const auto& stale : LogFileRotation::staleLiveFiles(logsDirectory_, liveFile)) {
      archiveAndRemove(stale);
    }
    if (LogFileRotation::shouldRotate(liveFile, sleeper_.systemNow(), LogFileRotation::kMaxLiveBytes)) {
      // The outcome is not checked: if archiving or removal fails, the batch is still appended to
      // the same file and a later pass tries again.
      archiveAndRemove(liveFile);
    }
    return appendToLiveFile(liveFile, text, appending);
  } catch (const std::exception&) {
    return false;
  }
}

void LogFileSink::archiveAndRemove(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  std::uint64_t archivedThrough = 0;
  if (const auto found = archived_.find(file); found != archived_.end()) {
    if (found->second.device == info.st_dev && found->second.inode == info.st_ino) {
      archivedThrough = found->second.through;
    } else {
      archived_.erase(found);  // another file has taken the name since
    }
  }
  // Say 3,000,000 bytes were archived but the file could not be removed, and 500 were added since:
  // only those 500 go into a new archive. With none added, just the removal is retried.
  if (archivedThrough < size) {
    const std::optional<std::uint64_t> through = LogFileRotation::writeArchive(file, archivedThrough);
    if (!through) return;  // left whole for a later pass
    // Recorded before the removal, so that a failed removal leaves the note for the next pass.
    // `through` is the length actually read, which can exceed the size taken above if the file
    // grew meanwhile.
    archived_[file] = ArchivedFile{.device = static_cast<std::uint64_t>(info.st_dev),
                                   .inode = static_cast<std::uint64_t>(info.st_ino),
                                   .through = *through};
  }
  if (remover_(file)) archived_.erase(file);
}

bool LogFileSink::appendToLiveFile(const fs::path& liveFile, std::string_view text, Appending appending) noexcept {
  // O_NOFOLLOW: the live file is ours; a link planted under its name is not written through.
  const int fd = ::open(liveFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLogFileMode);
  if (fd < 0) {
    const std::error_code error(errno, std::generic_category());
    Log::general().error("LogFileSink: cannot open {} \u2014 {}", liveFile.filename().string(), error.message());
    return false;
  }
  struct stat before {};
  // The length before the write is where a failed batch is cut back to; if it cannot be read,
  // nothing is cut.
  const bool sized = ::fstat(fd, &before) == 0;
  const bool written = platform::AtomicFile::writeAll(fd, text);
  // errno is saved at once, since ftruncate() and close() may overwrite it before the message is
  // logged.
  const std::error_code writeError(written ? 0 : errno, std::generic_category());
  if (!written && sized && appending == Appending::rotating) {
    // Cut a partial batch back off, so that the retry does not write its first lines twice. Not
    // when appending only: another helper may have appended after it.
    [[maybe_unused]] const int ignored = ::ftruncate(fd, before.st_size);
  }
  ::close(fd);
  if (!written) {
    Log::general().error("LogFileSink: cannot append to {} \u2014 {}", liveFile.filename().string(),
                         writeError.message());
  }
  return written;
}

}  // namespace orvin2
