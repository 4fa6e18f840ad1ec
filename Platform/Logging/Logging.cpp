#include "Platform/Logging/Logging.h"

#include "Platform/Logging/ConsoleSink.h"
#include "Platform/Logging/LogEntrySink.h"
#include "Platform/Logging/ProcessLogFileSink.h"
#include "Platform/Logging/SpdlogBridge.h"
#include "Platform/Paths/Paths.h"

#include <spdlog/logger.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

// Until configure() runs, the process logs like a unit test: stored, not shown.
struct State {
  State()
      : entrySink(std::make_shared<LogEntrySink>(store)),
        consoleSink(std::make_shared<ConsoleSink>(stderr)),
        fileSink(std::make_shared<ProcessLogFileSink>()) {
    applyLevelsLocked();
  }

  // Pushes the levels to the sinks and recomputes the level loggers check. Needs `mutex`.
  void applyLevelsLocked() {
    entrySink->setStoreMinimum(minimumLevel);
    consoleSink->setMinimum(consoleOutput ? std::optional(minimumLevel) : std::nullopt);
    // The same level as the store's: the file holds what the store holds.
    fileSink->setMinimum(fileCopy ? std::optional(minimumLevel) : std::nullopt);
    LogLevel lowest = minimumLevel;
    for (const auto& [id, level] : captureMinimums) lowest = std::min(lowest, level);
    enabledFrom.store(lowest, std::memory_order_relaxed);
  }

  LogStore store;
  const std::shared_ptr<LogEntrySink> entrySink;
  const std::shared_ptr<ConsoleSink> consoleSink;
  const std::shared_ptr<ProcessLogFileSink> fileSink;

  // Guards the members below it, except the atomics, which it only orders writes of.
  std::mutex mutex;
  std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> channels;
  LogLevel minimumLevel = LogLevel::info;
  bool consoleOutput = false;
  bool fileCopy = false;
  std::map<std::uint64_t, LogLevel> captureMinimums;
  // The lowest level anything records: the minimum level or a live capture's own minimum.
  std::atomic<LogLevel> enabledFrom{LogLevel::info};

  // The clock is read without a lock while it is the system clock, the usual case.
  std::atomic<bool> hasCustomClock{false};
  std::mutex clockMutex;
  LogClock clock;
};

State& state() {
  // Never destroyed: messages logged from static destructors and threads that outlive main must
  // still find the root.
  static State* const instance = new State();
  return *instance;
}

}  // namespace

void Logging::configure(LoggingOptions options) {
  State& s = state();
  s.store.setLimits(options.storeLimits);
  setClock(std::move(options.clock));
  s.consoleSink->setStream(options.consoleStream != nullptr ? options.consoleStream : stderr);
  std::lock_guard lock(s.mutex);
  s.minimumLevel = options.minimumLevel;
  s.consoleOutput = options.consoleOutput;
  s.applyLevelsLocked();
}

void Logging::setMinimumLevel(LogLevel level) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.minimumLevel = level;
  s.applyLevelsLocked();
}

LogLevel Logging::minimumLevel() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.minimumLevel;
}

void Logging::setConsoleOutput(bool enabled) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.consoleOutput = enabled;
  s.applyLevelsLocked();
}

std::filesystem::path Logging::defaultFileCopyFolder() {
  return Paths::child(Paths::applicationSupport(), kFileCopyFolderName);
}

bool Logging::startFileCopy(ProcessLogFile::Options options) {
  std::unique_ptr<ProcessLogFile> file;
  try {
    if (options.folder.empty()) options.folder = defaultFileCopyFolder();
    file = ProcessLogFile::open(std::move(options));
  } catch (...) {
    // No home folder to find the default in: no copy.
  }
  State& s = state();
  const bool started = file != nullptr;
  std::lock_guard lock(s.mutex);
  s.fileSink->setFile(std::move(file));
  s.fileCopy = started;
  s.applyLevelsLocked();
  return started;
}

void Logging::stopFileCopy() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.fileCopy = false;
  s.applyLevelsLocked();
  s.fileSink->setFile(nullptr);
}

void Logging::setClock(LogClock clock) {
  State& s = state();
  std::lock_guard lock(s.clockMutex);
  s.hasCustomClock.store(static_cast<bool>(clock), std::memory_order_release);
  s.clock = std::move(clock);
}

std::chrono::system_clock::time_point Logging::now() {
  State& s = state();
  if (s.hasCustomClock.load(std::memory_order_acquire)) {
    std::lock_guard lock(s.clockMutex);
    if (s.clock) return s.clock();
  }
  return std::chrono::system_clock::now();
}

LogStore& Logging::store() { return state().store; }

bool Logging::isEnabled(LogLevel level) { return level >= state().enabledFrom.load(std::memory_order_relaxed); }

std::shared_ptr<spdlog::logger> Logging::channel(std::string_view subsystem, std::string_view category) {
  State& s = state();
  std::string name = spdlog_bridge::loggerName(subsystem, category);
  std::lock_guard lock(s.mutex);
  if (const auto found = s.channels.find(name); found != s.channels.end()) return found->second;
  auto logger =
      std::make_shared<spdlog::logger>(name, spdlog::sinks_init_list{s.entrySink, s.consoleSink, s.fileSink});
  // Levels are checked before formatting (isEnabled) and again by each sink.
  logger->set_level(spdlog::level::trace);
  s.channels.emplace(std::move(name), logger);
  return logger;
}

std::uint64_t Logging::addCaptureListener(LogLevel minimum, std::function<void(const LogEntry&)> listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const std::uint64_t id = s.entrySink->addListener(std::move(listener));
  s.captureMinimums.emplace(id, minimum);
  s.applyLevelsLocked();
  return id;
}

void Logging::removeCaptureListener(std::uint64_t id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.entrySink->removeListener(id);
  s.captureMinimums.erase(id);
  s.applyLevelsLocked();
}

}  // namespace platform
