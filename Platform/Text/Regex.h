// Regex: Unicode regular expressions over UTF-8 texts.
//
// Route names are scrubbed of state markers and runs of white space, fields are pulled out of
// loosely structured replies and e-mail addresses are checked with regular expressions. This type
// compiles a pattern once and then finds matches, capture groups and replacements in UTF-8 texts,
// reporting each group as a UTF-8 substring together with its byte range in the subject.
//
// Syntax and semantics are ICU's: Unicode-aware classes ("\s" is any Unicode white space, "\w"
// and "\d" cover every script), replacement templates refer to groups as "$1" or "${name}" and
// escape a literal "$" or "\" with a backslash. Matching is case-sensitive unless the options say
// otherwise (case-insensitive matching uses Unicode case folding).
//
// Every match operation runs under a time limit, so that a hostile pattern or subject (nested
// repetition such as "(a+)+b") fails with RegexError::Kind::timeLimitExceeded instead of hanging
// the thread. The limit is counted in steps of the match engine, each on the order of a
// millisecond; it bounds one operation (for `allMatches` and `replacingAll` the whole scan).
//
// A compiled Regex is immutable: copies share it, and any number of threads may match with the
// same Regex at once. Ill-formed UTF-8 in a pattern or subject is read as described in Utf8.h,
// and byte ranges then refer to the repaired subject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class RegexError : public std::runtime_error {
 public:
  enum class Kind {
    invalidPattern,      // the pattern does not compile
    invalidTemplate,     // a replacement template names a missing group or ends in an escape
    timeLimitExceeded,   // matching ran past the time limit
    matchFailed,         // any other failure while matching (such as the backtracking stack filling up)
  };

  RegexError(Kind kind, std::string pattern, std::string icuMessage);

  Kind kind() const { return kind_; }
  const std::string& pattern() const { return pattern_; }
  // ICU's own account of the failure: its error name and, for a pattern, the offset and context.
  const std::string& icuMessage() const { return icuMessage_; }

 private:
  Kind kind_;
  std::string pattern_;
  std::string icuMessage_;
};

// One capture group of a match: its text and its byte range [begin, end) in the subject.
struct RegexGroup {
  std::string text;
  std::size_t begin = 0;
  std::size_t end = 0;

  friend bool operator==(const RegexGroup&, const RegexGroup&) = default;
};

struct RegexMatch {
  // Group 0 is the whole match; a group that took no part in the match is empty (nullopt).
  std::vector<std::optional<RegexGroup>> groups;

  const RegexGroup& whole() const { return *groups.front(); }
  // The text of group `index`, or nothing when the group did not take part or does not exist.
  std::optional<std::string> text(std::size_t index) const;
};

struct RegexOptions {
  // Generous for every pattern the system uses on names and replies, small enough that a
  // runaway match gives up within seconds.
  static constexpr std::int32_t kDefaultTimeLimit = 2000;

  bool caseInsensitive = false;
  // Steps of the match engine one operation may take; 0 means no limit (only for patterns and
  // subjects the system itself controls).
  std::int32_t timeLimit = kDefaultTimeLimit;
};

class Regex {
 public:
  // Compiles `pattern`; throws RegexError (invalidPattern) when it does not compile.
  explicit Regex(std::string_view pattern, RegexOptions options = RegexOptions());

  const std::string& pattern() const;
  // Number of capture groups, group 0 not counted.
  std::size_t groupCount() const;

  // The first match in `subject`, if any. Throws RegexError (timeLimitExceeded, matchFailed).
  std::optional<RegexMatch> firstMatch(std::string_view subject) const;

  // Whether the pattern matches somewhere in `subject`. Throws as `firstMatch`.
  bool isFound(std::string_view subject) const { return firstMatch(subject).has_value(); }

  // Whether the pattern matches the whole of `subject`. Throws as `firstMatch`.
  bool matchesWhole(std::string_view subject) const;

  // Every non-overlapping match, left to right; an empty match advances by one character.
  // Throws as `firstMatch`.
  std::vector<RegexMatch> allMatches(std::string_view subject) const;

  // `subject` with every match replaced by `replacementTemplate` ("$1" inserts group 1). Throws
  // RegexError (invalidTemplate) when a match is to be replaced and the template names a missing
  // group or is malformed, and as `firstMatch`.
  std::string replacingAll(std::string_view subject, std::string_view replacementTemplate) const;

  // `literal` as a replacement template that inserts exactly that text.
  static std::string escapedTemplate(std::string_view literal);

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace platform
