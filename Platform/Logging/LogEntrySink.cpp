/*
 * Turns each spdlog message into a LogEntry, appends it to the store if its level is high enough,
 * then hands it to the listeners. Adding and removing listeners takes the same lock as delivery,
 * so a removal waits for a delivery in progress.
 */
#include "Platform/Logging/LogEntrySink.h"

#include "Platform/Logging/SpdlogBridge.h"

#include <string_view>

namespace platform {
namespace {

std::string_view view(spdlog::string_view_t text) { return {text.data(), text.size()}; }

// A log_msg only views its name and text, so both are copied into strings that outlive the call.
LogEntry makeEntry(const spdlog::details::log_msg& message) {
  const auto [subsystem, category] = spdlog_bridge::splitLoggerName(view(message.logger_name));
  LogEntry entry;
  entry.subsystem = std::string(subsystem);
  entry.category = std::string(category);
  entry.level = spdlog_bridge::fromSpdlog(message.level);
  entry.time = message.time;
  entry.message = std::string(view(message.payload));
  return entry;
}

}  // namespace

void LogEntrySink::log(const spdlog::details::log_msg& message) {
  LogEntry entry = makeEntry(message);
  const bool stored = entry.level >= storeMinimum_.load(std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  // With nobody listening the entry can be moved into the store, which saves a copy.
  if (listeners_.empty()) {
    if (stored) store_.append(std::move(entry));
    return;
  }
  // The store numbers its own copy, so the number is written back for the listeners; an entry not
  // stored keeps 0.
  if (stored) entry.sequence = store_.append(entry);
  for (const auto& [id, listener] : listeners_) listener(entry);
}

LogEntrySink::ListenerId LogEntrySink::addListener(Listener listener) {
  std::lock_guard lock(mutex_);
  const ListenerId id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void LogEntrySink::removeListener(ListenerId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const auto& item) { return item.first == id; });
}

}  // namespace platform
