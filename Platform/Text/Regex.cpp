/*
 * Compiles a pattern once with ICU and runs it over UTF-8 subjects. The constructor stores the
 * compiled pattern, the options and the group count in an Impl; each matching method then builds a
 * local Scan with a fresh matcher, so no match position carries over between calls. Matches hold
 * byte offsets into the well-formed subject, and ICU errors surface as RegexError, std::bad_alloc
 * or, from icutext::check, a plain std::runtime_error.
 */
#include "Platform/Text/Regex.h"

#include "Platform/Text/IcuText.h"
#include "Platform/Text/Utf8.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>

#include <new>
#include <utility>

namespace platform {

// The base class is initialised first, so the message is built from `pattern` and `icuMessage`
// before they are moved into the members.
RegexError::RegexError(Kind kind, std::string pattern, std::string icuMessage)
    : std::runtime_error([&] {
        const char* what = "regular expression failed";
        switch (kind) {
          case Kind::invalidPattern: what = "invalid regular expression"; break;
          case Kind::invalidTemplate: what = "invalid replacement template for regular expression"; break;
          case Kind::timeLimitExceeded: what = "regular expression ran past its time limit"; break;
          case Kind::matchFailed: what = "regular expression match failed"; break;
        }
        return std::string(what) + " \"" + pattern + "\": " + icuMessage;
      }()),
      kind_(kind),
      pattern_(std::move(pattern)),
      icuMessage_(std::move(icuMessage)) {}

std::optional<std::string> RegexMatch::text(std::size_t index) const {
  // An index past the last group and a group that took no part in the match both give nothing; a
  // group that matched an empty stretch gives an empty text.
  if (index >= groups.size() || !groups[index]) return std::nullopt;
  return groups[index]->text;
}

struct Regex::Impl {
  std::string pattern;
  RegexOptions options;
  std::unique_ptr<icu::RegexPattern> compiled;  // immutable once compiled; matchers are made per call
  std::size_t groupCount = 0;
};

namespace {

std::string describeParseError(UErrorCode status, const UParseError& error) {
  std::string message = u_errorName(status);
  if (error.offset >= 0) message += " at offset " + std::to_string(error.offset);
  const std::string before = icutext::toUtf8(icu::UnicodeString(error.preContext));
  const std::string after = icutext::toUtf8(icu::UnicodeString(error.postContext));
  if (!before.empty() || !after.empty()) message += " near \"" + before + after + "\"";
  return message;
}

// A matcher over one subject, with the subject kept well-formed and alive for as long as the
// matcher reads it.
class Scan {
 public:
  // An empty repaired_ stands for a well-formed subject that is read in place, so the caller's
  // bytes must outlive the Scan. Otherwise offsets refer to repaired_.
  Scan(const icu::RegexPattern& compiled, const std::string& pattern, std::int32_t timeLimit,
       std::string_view subject)
      : pattern_(pattern),
        repaired_(Utf8::isValid(subject) ? std::string() : Utf8::repaired(subject)),
        subject_(repaired_.empty() ? subject : std::string_view(repaired_)),
        text_(subject_) {
    UErrorCode status = U_ZERO_ERROR;
    matcher_.reset(compiled.matcher(status));
    icutext::check(status, "RegexPattern::matcher");
    matcher_->reset(text_.get());
    matcher_->setTimeLimit(timeLimit, status);
    icutext::check(status, "RegexMatcher::setTimeLimit");
  }

  // The next match, or nothing at the end of the subject.
  std::optional<RegexMatch> next() {
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher_->find(status);
    // find returns false on an error too; without this check a time-out would pass for the end of
    // the matches.
    fail(status);
    if (!found) return std::nullopt;
    return current();
  }

  bool matchesWhole() {
    UErrorCode status = U_ZERO_ERROR;
    // Tries alternatives until one spans the whole subject: "a|ab" matches "ab" here, while find
    // would stop at "a".
    const bool matched = matcher_->matches(status);
    fail(status);
    return matched;
  }

  // RegexMatcher::replaceAll would stop silently at a time-out and return a partly replaced
  // text, so the loop is spelled out here with every status checked.
  std::string replaceAll(std::string_view replacementTemplate) {
    const icu::UnicodeString replacement = icutext::toUnicode(Utf8::repaired(replacementTemplate));
    icu::UnicodeString result;
    UErrorCode status = U_ZERO_ERROR;
    while (matcher_->find(status)) {
      // Appends the text since the previous match, then the expanded template: "(\d)" with "[$1]"
      // turns "a1b2c" into "a[1]b[2]", and appendTail adds the "c". The template is parsed only
      // here, so a malformed one raises nothing when the subject has no match.
      matcher_->appendReplacement(result, replacement, status);
      if (U_FAILURE(status) && status != U_MEMORY_ALLOCATION_ERROR) {
        throw RegexError(RegexError::Kind::invalidTemplate, pattern_, u_errorName(status));
      }
      fail(status);
    }
    fail(status);
    matcher_->appendTail(result);
    return icutext::toUtf8(result);
  }

 private:
  RegexMatch current() {
    RegexMatch match;
    const std::int32_t groups = matcher_->groupCount();
    match.groups.reserve(static_cast<std::size_t>(groups) + 1);
    for (std::int32_t g = 0; g <= groups; ++g) {
      UErrorCode status = U_ZERO_ERROR;
      const std::int64_t begin = matcher_->start64(g, status);
      const std::int64_t end = matcher_->end64(g, status);
      icutext::check(status, "RegexMatcher group range");
      // ICU gives -1 for a group that took no part. The empty entry keeps the indexes aligned:
      // "(a)|(b)" on "xb" gives "b" at 1 to 2, nothing, then "b" at 1 to 2.
      if (begin < 0) {
        match.groups.emplace_back(std::nullopt);
        continue;
      }
      const auto b = static_cast<std::size_t>(begin);
      const auto e = static_cast<std::size_t>(end);
      match.groups.emplace_back(RegexGroup{std::string(subject_.substr(b, e - b)), b, e});
    }
    return match;
  }

  void fail(UErrorCode status) const {
    if (U_SUCCESS(status)) return;
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
    const auto kind = status == U_REGEX_TIME_OUT ? RegexError::Kind::timeLimitExceeded : RegexError::Kind::matchFailed;
    throw RegexError(kind, pattern_, u_errorName(status));
  }

  // Declaration order matters: subject_ may view repaired_, text_ reads subject_ and matcher_
  // reads text_, so they are built in this order and destroyed in reverse. pattern_ refers to the
  // Impl's string, which must outlive the Scan.
  const std::string& pattern_;
  std::string repaired_;
  std::string_view subject_;
  icutext::Utf8Text text_;
  std::unique_ptr<icu::RegexMatcher> matcher_;
};

}  // namespace

Regex::Regex(std::string_view pattern, RegexOptions options) {
  auto impl = std::make_shared<Impl>();
  impl->pattern = Utf8::repaired(pattern);
  impl->options = options;
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  const std::uint32_t flags = options.caseInsensitive ? UREGEX_CASE_INSENSITIVE : 0;
  impl->compiled.reset(icu::RegexPattern::compile(icutext::toUnicode(impl->pattern), flags, parseError, status));
  if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  if (U_FAILURE(status)) {
    throw RegexError(RegexError::Kind::invalidPattern, impl->pattern, describeParseError(status, parseError));
  }
  // The group count is asked of a matcher, so one is made just for that and dropped. impl_ is set
  // last, after the steps that can throw.
  std::unique_ptr<icu::RegexMatcher> matcher(impl->compiled->matcher(status));
  icutext::check(status, "RegexPattern::matcher");
  impl->groupCount = static_cast<std::size_t>(matcher->groupCount());
  impl_ = std::move(impl);
}



const std::string& Regex::pattern() const { return impl_->pattern; }

std::size_t Regex::groupCount() const { return impl_->groupCount; }

std::optional<RegexMatch> Regex::firstMatch(std::string_view subject) const {
  Scan scan(*impl_->compiled, impl_->pattern, impl_->options.timeLimit, subject);
  return scan.next();
}

bool Regex::matchesWhole(std::string_view subject) const {
  Scan scan(*impl_->compiled, impl_->pattern, impl_->options.timeLimit, subject);
  return scan.matchesWhole();
}

std::vector<RegexMatch> Regex::allMatches(std::string_view subject) const {
  Scan scan(*impl_->compiled, impl_->pattern, impl_->options.timeLimit, subject);
  // An empty match does not stall the loop, since find then moves on: "x*" on "ab" gives empty
  // matches at 0, 1 and 2.
  std::vector<RegexMatch> matches;
  while (auto match = scan.next()) matches.push_back(std::move(*match));
  return matches;
}

std::string Regex::replacingAll(std::string_view subject, std::string_view replacementTemplate) const {
  Scan scan(*impl_->compiled, impl_->pattern, impl_->options.timeLimit, subject);
  return scan.replaceAll(replacementTemplate);
}

std::string Regex::escapedTemplate(std::string_view literal) {
  std::string out;
  out.reserve(literal.size());
  for (const char c : literal) {
    // In a template "$" starts a group reference and a backslash escapes, so "$1" becomes "\$1"
    // and is inserted literally. Both are ASCII, so no byte inside a longer UTF-8 character is
    // mistaken for them.
    if (c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace platform
