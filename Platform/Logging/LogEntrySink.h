// LogEntrySink: the spdlog sink that turns every message of every channel into a LogEntry, stores
// it in the process's LogStore and shows it to the live log listeners (LogCapture).
//
// Internal to Platform/Logging: the Logging root makes one and attaches it to every channel's
// spdlog logger. Entries at or above the store's minimum level are stored (and so get their
// sequence number) before any listener sees them; entries below it reach the listeners only.
//
// Thread safety: log() may be called from any thread; one lock orders storing and listening, so
// every listener sees entries in sequence order. Listeners run under that lock and must neither
// log nor add or remove listeners.
#pragma once

#include "Platform/Logging/LogEntry.h"
#include "Platform/Logging/LogLevel.h"
#include "Platform/Logging/LogStore.h"

#include <spdlog/sinks/sink.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class LogEntrySink final : public spdlog::sinks::sink {
 public:
  using Listener = std::function<void(const LogEntry&)>;
  using ListenerId = std::uint64_t;

  explicit LogEntrySink(LogStore& store) : store_(store) {}

  void log(const spdlog::details::log_msg& message) override;
  void flush() override {}
  // Entries are records, not text lines: there is no pattern to set.
  void set_pattern(const std::string&) override {}
  void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

  // Entries below this level are not stored (default: info).
  void setStoreMinimum(LogLevel level) { storeMinimum_.store(level, std::memory_order_relaxed); }

  // `listener` sees every entry from now until removeListener(id) returns; after that it is never
  // called again.
  ListenerId addListener(Listener listener);
  void removeListener(ListenerId id);

 private:
  LogStore& store_;
  std::atomic<LogLevel> storeMinimum_{LogLevel::info};
  std::mutex mutex_;
  std::vector<std::pair<ListenerId, Listener>> listeners_;
  ListenerId nextListenerId_ = 1;
};

}  // namespace platform
