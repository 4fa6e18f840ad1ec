// IcuText: the private bridge between the kit's UTF-8 std::string world and ICU.
//
// Only the kit's own sources include this header; ICU types never appear in the kit's public
// headers, so users of Platform::Text need no ICU include paths. Every helper here expects
// well-formed UTF-8 (callers repair their input first, see Utf8.h).
#pragma once

#include <unicode/bytestream.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>
#include <unicode/utypes.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::icutext {

// Throws when ICU reports a failure: std::bad_alloc for memory errors, std::runtime_error naming
// `operation` and ICU's error name otherwise. Such failures mean a broken installation (missing
// ICU data) or exhausted memory, never bad input text.
void check(UErrorCode status, const char* operation);

// `utf8` as ICU's string piece; throws std::length_error beyond ICU's 2 GiB limit.
icu::StringPiece toPiece(std::string_view utf8);

icu::UnicodeString toUnicode(std::string_view utf8);
std::string toUtf8(const icu::UnicodeString& text);

// Walks `text` one code point at a time, calling visit(codePoint, begin, end) with the byte range
// of each. Unlike the other helpers it takes any bytes: ill-formed subsequences come out as
// negative values, each covering one maximal subpart, as U8_NEXT defines them.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  std::int64_t i = 0;
  while (i < length) {
    const std::int64_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    visit(c, static_cast<std::size_t>(start), static_cast<std::size_t>(i));
  }
}

// A UText reading `utf8` in place, whose native indexes are byte offsets into it. The text must
// outlive the UText and every ICU object it is handed to.
class Utf8Text {
 public:
  explicit Utf8Text(std::string_view utf8);
  ~Utf8Text();
  Utf8Text(const Utf8Text&) = delete;
  Utf8Text& operator=(const Utf8Text&) = delete;

  UText* get() { return &text_; }

 private:
  UText text_ = UTEXT_INITIALIZER;
};

}  // namespace platform::icutext
