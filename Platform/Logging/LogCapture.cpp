/*
 * Registers itself as a listener on construction and collects the matching entries until
 * destruction. The logging threads fill the vector and the accessors copy from it, both under one
 * mutex.
 */
#include "Platform/Logging/LogCapture.h"

#include "Platform/Logging/Logging.h"

#include <utility>

namespace platform {

bool LogFilter::matches(const LogEntry& entry) const {
  return entry.level >= minimumLevel && (subsystem.empty() || entry.subsystem == subsystem) &&
         (category.empty() || entry.category == category);
}

LogCapture::LogCapture(LogFilter filter) : filter_(std::move(filter)) {
  // Registered in the body, once every member is built, because an entry may arrive at once on
  // another thread.
  listenerId_ = Logging::addCaptureListener(filter_.minimumLevel, [this](const LogEntry& entry) { record(entry); });
}

LogCapture::~LogCapture() { Logging::removeCaptureListener(listenerId_); }

void LogCapture::record(const LogEntry& entry) {
  // LogEntrySink gives each listener every entry, so the level is checked here too; filter_ is
  // const and needs no lock.
  if (!filter_.matches(entry)) return;
  std::lock_guard lock(mutex_);
  entries_.push_back(entry);
}

std::vector<LogEntry> LogCapture::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> result;
  result.reserve(entries_.size());
  for (const auto& entry : entries_) result.push_back(entry.message);
  return result;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace platform
