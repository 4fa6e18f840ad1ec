/*
 * Turns log entries into the text of the daily file. fromEntry reduces an entry to time, codes and
 * message; collapsedLines then takes a whole batch and writes the first line of each run, plus a
 * summary line if it repeats. Folding sees only the batch it is given, so a run that spans two
 * batches is written in two parts.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileLine.h"

#include <ctime>

#include <fmt/format.h>

namespace orvin2 {

namespace {

constexpr std::string_view kRepeatPrefix = "\u2026 repeated ";
constexpr std::string_view kRepeatSuffix = " more time(s)";

// Time is left out, as equal messages logged at different moments must still fold. Messages are
// compared before flattening, so two that differ only in their line breaks stay separate.
bool sameRun(const LogFileLine& a, const LogFileLine& b) {
  return a.category == b.category && a.level == b.level && a.message == b.message;
}

void writeLine(std::string& out, std::string_view time, std::string_view category, std::string_view level,
               std::string_view message) {
  out += time;
  out += ' ';
  out += category;
  out += ' ';
  out += level;
  out += ' ';
  out += message;
  out += '\n';
}

}  // namespace

bool LogFileLine::isCopiedSubsystem(std::string_view subsystem) {
  return subsystem == kProductSubsystem || subsystem == kScriptingKitSubsystem;
}

std::string LogFileLine::categoryCode(std::string_view subsystem, std::string_view category) {
  if (subsystem == kProductSubsystem) {
    if (category == "general") return "ge";
    if (category == "ptsl") return "pt";
    if (category == "automation") return "au";
    if (category == "audio") return "ad";
    if (category == "network") return "ne";
    return "??";
  }
  if (subsystem == kScriptingKitSubsystem) {
    if (category.empty()) return "k?";
    // One byte is taken, so a category "Session" gives "kS".
    return std::string("k") + category.front();
  }
  return "??";
}

std::string_view LogFileLine::levelLetter(platform::LogLevel level) {
  switch (level) {
    case platform::LogLevel::debug:
      return "d";
    case platform::LogLevel::error:
      return "e";
    case platform::LogLevel::fault:
      return "f";
    case platform::LogLevel::info:
    case platform::LogLevel::notice:
      return "i";
  }
  return "i";
}

std::string LogFileLine::formatTime(std::chrono::system_clock::time_point time) {
  // floor rounds toward the past, so the remainder is 0 to 999 ms even for times before 1970,
  // where a plain cast could leave a negative one.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time - seconds).count();
  const std::time_t whole = std::chrono::system_clock::to_time_t(seconds);
  std::tm local{};
  if (localtime_r(&whole, &local) == nullptr) return "000000.000";
  return fmt::format("{:02}{:02}{:02}.{:03}", local.tm_hour, local.tm_min, local.tm_sec, millis);
}

LogFileLine LogFileLine::fromEntry(const platform::LogEntry& entry) {
  return LogFileLine{formatTime(entry.time), categoryCode(entry.subsystem, entry.category),
                     std::string(levelLetter(entry.level)), entry.message};
}

std::string LogFileLine::flattenMessage(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    // Stepping over the line feed makes a CR LF pair one space, not two. A CR that ends the
    // message falls to the branch below.
    if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else if (c == '\r' || c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string LogFileLine::collapsedLines(const std::vector<LogFileLine>& lines) {
  std::string out;
  std::size_t index = 0;
  while (index < lines.size()) {
    const LogFileLine& first = lines[index];
    std::size_t next = index + 1;
    while (next < lines.size() && sameRun(first, lines[next])) ++next;
    writeLine(out, first.time, first.category, first.level, flattenMessage(first.message));
    // Three equal lines from index 0 stop the scan at next = 3, so repeats is 2: the first line is
    // followed by a repeat line that says 2 and carries the time of index 2.
    const std::size_t repeats = next - index - 1;
    if (repeats > 0) {
      writeLine(out, lines[next - 1].time, first.category, first.level,
                fmt::format("{}{}{}", kRepeatPrefix, repeats, kRepeatSuffix));
    }
    index = next;
  }
  return out;
}

}  // namespace orvin2
