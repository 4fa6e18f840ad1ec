// LogFileLine: one line of the helper's daily log file, and the rules that make lines from log
// entries and fold repeated ones.
//
// A line is four fields separated by one space and ended by a line feed:
//     142501.093 pt e Session probe failed: no session open
// the entry's local time as HHmmss.SSS, a two-character category code, a one-letter level and the
// message with every line break turned into one space (CR LF pairs first, then lone LF, then lone
// CR). Nothing else is escaped. Runs of consecutive lines with the same code, level and message
// are written once, followed by a repeat line with the time of the last of them and the message
// "… repeated N more time(s)".
//
// The log file sink builds these for each pass. Pure functions, callable from any thread; local
// time follows the process's time zone (TZ).
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Logging/LogEntry.h"
#include "Platform/Logging/LogLevel.h"

namespace orvin2 {

struct LogFileLine {
  std::string time;      // HHmmss.SSS in local time
  std::string category;  // two-character code, see categoryCode
  std::string level;     // one letter, see levelLetter
  std::string message;   // as logged; line breaks are replaced when the line is written

  // The log subsystems whose entries the daily file copies: the product's own categories and the
  // scripting kit's. The helper process's own logger (its bundle identifier: the entry point, the
  // router and the panel kit's daemon entry) is not copied.
  static constexpr std::string_view kProductSubsystem = "com.varda.Orvin2";
  static constexpr std::string_view kScriptingKitSubsystem = "com.varda.VardaProToolsKit";

  // Whether entries of `subsystem` belong in the daily file (exact comparison).
  static bool isCopiedSubsystem(std::string_view subsystem);

  // The code of a category: "ge", "pt", "au", "ad", "ne" for the product's general, ptsl,
  // automation, audio and network; "k" and the category's first character for the scripting kit
  // ("k?" for an empty category); "??" for everything else.
  static std::string categoryCode(std::string_view subsystem, std::string_view category);

  // "d" debug, "i" info and notice, "e" error, "f" fault.
  static std::string_view levelLetter(platform::LogLevel level);

  // `time` in local time as HHmmss.SSS (milliseconds truncated).
  static std::string formatTime(std::chrono::system_clock::time_point time);

  // The line for `entry`, not yet written out.
  static LogFileLine fromEntry(const platform::LogEntry& entry);

  // `message` with CR LF pairs, then lone LFs, then lone CRs each replaced by one space.
  static std::string flattenMessage(std::string_view message);

  // The text appended for one pass: each line written out and ended by a line feed, runs of equal
  // code, level and message folded into their first line and one repeat line. Empty for no lines.
  static std::string collapsedLines(const std::vector<LogFileLine>& lines);

  friend bool operator==(const LogFileLine&, const LogFileLine&) = default;
};

}  // namespace orvin2
