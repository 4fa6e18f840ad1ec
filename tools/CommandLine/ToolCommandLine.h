// ToolCommandLine: how the developer tools and the stand-ins' programs read their command lines, the
// same way in each: the options a program declares, each a flag or an option with a value, and its
// operands (the words that are not options). Asking for the usage, or a word the program does not
// know, ends the program before it does anything, so neither ever writes a file or starts a server.
//
// The rules, in this order:
//   - "--help" or "-h" anywhere before a "--" asks for the usage, whatever else the line holds (a
//     word that would otherwise be an option's value included).
//   - "--" ends the options: every word after it is an operand.
//   - An option with a value takes the next word as it is; with no next word the line is refused
//     ("--port needs a value"). An option given a second time is refused unless it repeats.
//   - Any other word that begins with "-" (but "-" alone) is refused as an unknown option.
//   - Every other word is an operand, in order.
//
// A plain value; reading is pure. endBeforeWork() and refuseUsage() print the usage the shared way:
// asked for, on standard output with status 0; after a refusal, "<program>: <why>" and the usage on
// standard error with status 2.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvintools {

struct ToolOption {
  std::string_view name;  // "--port"
  bool takesValue = false;
  bool repeats = false;
};

class ToolCommandLine {
 public:
  // Reads `words` (the program's name not among them) against `options`.
  static ToolCommandLine read(std::span<const std::string> words, std::span<const ToolOption> options);
  // Reads argv[first] to argv[argc - 1].
  static ToolCommandLine read(int argc, const char* const* argv, std::span<const ToolOption> options, int first = 1);

  bool helpAsked() const { return helpAsked_; }
  // Why the line was refused (an unknown option, a missing value, an option given twice); none
  // when it was not. Not set when the usage was asked for.
  const std::optional<std::string>& refusal() const { return refusal_; }

  bool has(std::string_view option) const;
  // The value the option was given (the last one of an option that repeats); none when absent.
  std::optional<std::string> value(std::string_view option) const;
  // Every value the option was given, in order.
  std::vector<std::string> values(std::string_view option) const;
  // Every option given, with its value (empty for a flag), in command-line order.
  const std::vector<std::pair<std::string, std::string>>& given() const { return given_; }
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  bool helpAsked_ = false;
  std::optional<std::string> refusal_;
  std::vector<std::pair<std::string, std::string>> given_;
  std::vector<std::string> operands_;
};

// When `line` ends the program before its work: the usage asked for (printed on standard output,
// 0) or a refused line ("<program>: <why>" and the usage on standard error, 2). None, and nothing
// printed, when the program goes on.
std::optional<int> endBeforeWork(const ToolCommandLine& line, std::string_view program, std::string_view usage);

// A line the program itself finds wrong (operands missing, a value that does not read):
// "<program>: <why>" and the usage on standard error; answers 2.
int refuseUsage(std::string_view program, std::string_view why, std::string_view usage);

}  // namespace orvintools
