// SummaryLine: the one-line summary of a finished job, as the queue shows it under the job's title.
//
// Import, organize and export outcomes build their summaries from parts ("3 of 4 tracks",
// "1 skipped", "2 warnings") joined with " · " (space, middle dot U+00B7, space), numbers in plain
// decimal digits and a counted noun taking "s" unless its count is 1. This builder holds that
// shape in one place so every summary joins and counts the same way. A plain value; not
// thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvin2 {

class SummaryLine {
 public:
  static constexpr std::string_view kSeparator = " \u00B7 ";

  // "<count> <noun>", with "s" appended to the noun unless `count` is 1 ("1 warning", "0 files",
  // "2 files").
  static std::string counted(std::int64_t count, std::string_view noun) {
    std::string text = std::to_string(count);
    text += ' ';
    text += noun;
    if (count != 1) text += 's';
    return text;
  }

  SummaryLine& add(std::string_view part) {
    if (!text_.empty()) text_ += kSeparator;
    text_ += part;
    return *this;
  }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace orvin2
