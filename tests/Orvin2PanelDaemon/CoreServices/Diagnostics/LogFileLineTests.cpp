/*
 * Pins the text format of the daily log file. A log entry becomes a line of time, category code,
 * level letter and message through fromEntry, and collapsedLines turns a list of such lines into
 * text, folding runs of repeats and replacing line breaks on the way. The codes, the letters, the
 * time format and the choice of subsystems are also checked on their own, without touching a file.
 */
#include "Orvin2PanelDaemon/CoreServices/Diagnostics/LogFileLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Orvin2PanelDaemon/CoreServices/Diagnostics/DiagnosticsTestSupport.h"

namespace orvin2 {
namespace {

using namespace std::chrono_literals;
using platform::LogLevel;

using daemontest::kKit;
using daemontest::kProduct;
// The helper process's own subsystem, where its entry point and the panel kit's daemon entry log.
constexpr const char* kHelper = "com.varda-co.orvin2.panel-helper";

TEST(LogFileLineTest, CategoryCodes) {
  struct Case {
    const char* subsystem;
    const char* category;
    const char* code;
  };
  const Case cases[] = {
      {kProduct, "general", "ge"},    {kProduct, "ptsl", "pt"},       {kProduct, "automation", "au"},
      {kProduct, "audio", "ad"},      {kProduct, "network", "ne"},    {kProduct, "session", "??"},
      {kProduct, "PTSL", "??"},       {kKit, "ptsl", "kp"},           {kKit, "events", "ke"},
      {kKit, "", "k?"},               {kHelper, "daemon", "??"},      {kHelper, "self-install", "??"},
      {kHelper, "general", "??"},     {"com.varda.orvin2", "general", "??"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogFileLine::categoryCode(c.subsystem, c.category), c.code) << c.subsystem << " / " << c.category;
  }
}

TEST(LogFileLineTest, LevelLetters) {
  EXPECT_EQ(LogFileLine::levelLetter(LogLevel::debug), "d");
  EXPECT_EQ(LogFileLine::levelLetter(LogLevel::info), "i");
  // Shares its letter with info, so the two cannot be told apart in the file.
  EXPECT_EQ(LogFileLine::levelLetter(LogLevel::notice), "i");
  EXPECT_EQ(LogFileLine::levelLetter(LogLevel::error), "e");
  EXPECT_EQ(LogFileLine::levelLetter(LogLevel::fault), "f");
}

TEST(LogFileLineTest, OnlyTheProductAndKitSubsystemsAreCopied) {
  EXPECT_TRUE(LogFileLine::isCopiedSubsystem(kProduct));
  EXPECT_TRUE(LogFileLine::isCopiedSubsystem(kKit));
  EXPECT_FALSE(LogFileLine::isCopiedSubsystem(kHelper));
  EXPECT_FALSE(LogFileLine::isCopiedSubsystem("com.varda-co.orvin2.panel-helper.other"));
  EXPECT_FALSE(LogFileLine::isCopiedSubsystem("com.example.other"));
  EXPECT_FALSE(LogFileLine::isCopiedSubsystem(""));
}

TEST(LogFileLineTest, AnEntryBecomesALineInLocalTime) {
  // Times are printed in local time, so the zone must be fixed first; otherwise 091502 would hold
  // only on a machine set to UTC.
  daemontest::useUtcAsLocalTime();
  const platform::LogEntry entry{kProduct, "ptsl", LogLevel::error, daemontest::march14(9h, 15min, 2s, 117ms),
                                 "Session probe failed\tno session", 7};
  const LogFileLine line = LogFileLine::fromEntry(entry);
  // The tab in the message passes through unchanged; only line breaks are replaced.
  EXPECT_EQ(LogFileLine::collapsedLines({line}), "091502.117 pt e Session probe failed\tno session\n");
  // Microseconds are cut, not rounded: rounding 23:59:59.999999 up would carry the stamp into the
  // next day.
  EXPECT_EQ(LogFileLine::formatTime(daemontest::march14(23h, 59min, 59s, 999ms) + 999us), "235959.999");
}

TEST(LogFileLineTest, LineBreaksInAMessageBecomeSingleSpaces) {
  EXPECT_EQ(LogFileLine::flattenMessage("one\r\ntwo\nthree\rfour"), "one two three four");
  // "\r\n" counts as one break but "\n\r" as two. After a come "\r" and "\r\n", after b come "\n"
  // and "\r", so both gaps are two spaces wide.
  EXPECT_EQ(LogFileLine::flattenMessage("a\r\r\nb\n\rc"), "a  b  c");
  EXPECT_EQ(LogFileLine::flattenMessage("\r\n"), " ");
}

// Takes the fields in the order they are printed. The time is plain text, so the folding cases can
// use short stamps such as "1".
LogFileLine line(const char* time, const char* code, const char* level, const char* message) {
  return LogFileLine{time, code, level, message};
}

// Only neighbouring lines with equal code, level and message fold; the time is not compared. The
// count leaves out the first line, which is printed in full, so three equal entries give that line
// and "repeated 2 more time(s)" with the last entry's time.
TEST(LogFileLineTest, FoldingRepeats) {
  struct Case {
    const char* what;
    std::vector<LogFileLine> lines;
    std::string text;
  };
  // The last case fixes the order of work: repeats are found on the raw messages, and line breaks
  // are replaced afterwards. Flattening first would turn "a\nb" into "a b" and fold the two lines
  // into one repeat.
  const Case cases[] = {
      {"nothing", {}, ""},
      {"three equal entries: the first and a repeat line with the last time",
       {line("100000.100", "pt", "e", "lost"), line("100001.200", "pt", "e", "lost"),
        line("100002.300", "pt", "e", "lost")},
       "100000.100 pt e lost\n100002.300 pt e \u2026 repeated 2 more time(s)\n"},
      {"separated by another message: not folded",
       {line("1", "pt", "e", "lost"), line("2", "pt", "e", "other"), line("3", "pt", "e", "lost")},
       "1 pt e lost\n2 pt e other\n3 pt e lost\n"},
      {"other level or category: not folded",
       {line("1", "pt", "e", "lost"), line("2", "pt", "i", "lost"), line("3", "au", "i", "lost")},
       "1 pt e lost\n2 pt i lost\n3 au i lost\n"},
      {"two runs",
       {line("1", "ge", "i", "a"), line("2", "ge", "i", "a"), line("3", "kp", "d", "b"), line("4", "kp", "d", "b")},
       "1 ge i a\n2 ge i \u2026 repeated 1 more time(s)\n3 kp d b\n4 kp d \u2026 repeated 1 more time(s)\n"},
      {"messages equal after flattening are still different messages",
       {line("1", "ge", "i", "a\nb"), line("2", "ge", "i", "a b")}, "1 ge i a b\n2 ge i a b\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogFileLine::collapsedLines(c.lines), c.text) << c.what;
  }
}

}  // namespace
}  // namespace orvin2
