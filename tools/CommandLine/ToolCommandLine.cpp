/*
 * Splits a command line into options and operands in one left-to-right pass, then turns help or a
 * refusal into printed usage and an exit status. The argv form of read() copies the words and
 * hands them to the span form, which returns at the first refusal with whatever it had gathered
 * until then. A program therefore passes the result to endBeforeWork() before it looks at the
 * operands. The lookups are linear searches over one list kept in command-line order.
 */
#include "tools/CommandLine/ToolCommandLine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace orvintools {

namespace {

bool isHelp(std::string_view word) { return word == "--help" || word == "-h"; }

const ToolOption* declared(std::span<const ToolOption> options, std::string_view word) {
  const auto found = std::find_if(options.begin(), options.end(), [&](const ToolOption& o) { return o.name == word; });
  return found == options.end() ? nullptr : &*found;
}

}  // namespace

ToolCommandLine ToolCommandLine::read(std::span<const std::string> words, std::span<const ToolOption> options) {
  ToolCommandLine line;
  // With no "--" this is words.end(), so the whole line is searched for help and the branch that
  // copies the remaining words is never taken.
  const auto end = std::find(words.begin(), words.end(), "--");
  if (std::any_of(words.begin(), end, [](const std::string& word) { return isHelp(word); })) {
    line.helpAsked_ = true;
    return line;
  }
  for (auto word = words.begin(); word != words.end(); ++word) {
    if (word == end) {
      line.operands_.insert(line.operands_.end(), word + 1, words.end());
      break;
    }
    if (!word->starts_with("-") || *word == "-") {
      line.operands_.push_back(*word);
      continue;
    }
    const ToolOption* option = declared(options, *word);
    if (!option) {
      line.refusal_ = "unknown option " + *word;
      return line;
    }
    if (!option->repeats && line.has(*word)) {
      line.refusal_ = *word + " is given twice";
      return line;
    }
    std::string value;
    if (option->takesValue) {
      // Stopping at end covers both the last word and a following "--": "--port --" is refused,
      // not read as the value "--".
      if (word + 1 == end) {
        line.refusal_ = *word + " needs a value";
        return line;
      }
      // Moves the loop's own iterator, so a value such as "-6" is never examined as an option.
      value = *++word;
    }
    line.given_.emplace_back(std::string(option->name), std::move(value));
  }
  return line;
}

ToolCommandLine ToolCommandLine::read(int argc, const char* const* argv, std::span<const ToolOption> options,
                                      int first) {
  std::vector<std::string> words;
  for (int index = first; index < argc; ++index) words.emplace_back(argv[index]);
  return read(words, options);
}

bool ToolCommandLine::has(std::string_view option) const {
  return std::any_of(given_.begin(), given_.end(), [&](const auto& entry) { return entry.first == option; });
}

// A flag that was given answers an empty string, which differs from none.
std::optional<std::string> ToolCommandLine::value(std::string_view option) const {
  std::optional<std::string> last;
  for (const auto& [name, value] : given_) {
    if (name == option) last = value;
  }
  return last;
}

std::vector<std::string> ToolCommandLine::values(std::string_view option) const {
  std::vector<std::string> found;
  for (const auto& [name, value] : given_) {
    if (name == option) found.push_back(value);
  }
  return found;
}

std::optional<int> endBeforeWork(const ToolCommandLine& line, std::string_view program, std::string_view usage) {
  if (line.helpAsked()) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  if (line.refusal()) return refuseUsage(program, *line.refusal(), usage);
  return std::nullopt;
}

int refuseUsage(std::string_view program, std::string_view why, std::string_view usage) {
  // The views need not end in a null character, so their lengths are passed as precisions.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(), static_cast<int>(why.size()),
               why.data());
  std::fwrite(usage.data(), 1, usage.size(), stderr);
  return 2;
}

}  // namespace orvintools
