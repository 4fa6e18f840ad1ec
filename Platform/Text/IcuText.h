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
#include <unicode/utypes.h>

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
