/*
 * Converts between UTF-8 and ICU's text types and turns ICU status codes into exceptions, refusing
 * texts whose length does not fit in 32 bits.
 */
#include "Platform/Text/IcuText.h"

#include <unicode/utypes.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace platform::icutext {

void check(UErrorCode status, const char* operation) {
  // U_SUCCESS also holds for ICU's warning codes, so only real errors throw.
  if (U_SUCCESS(status)) return;
  if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
  throw std::runtime_error(std::string("ICU ") + operation + " failed: " + u_errorName(status));
}

icu::StringPiece toPiece(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text too long for ICU");
  return icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()));
}

icu::UnicodeString toUnicode(std::string_view utf8) { return icu::UnicodeString::fromUTF8(toPiece(utf8)); }

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

Utf8Text::Utf8Text(std::string_view utf8) {
  // utext_openUTF8 takes a 64-bit length, but users of the UText such as BreakIterator::next
  // report offsets as int32_t.
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("text too long for ICU");
  UErrorCode status = U_ZERO_ERROR;
  // A null pointer is only accepted with a zero length; an empty view may carry one.
  const char* data = utf8.empty() ? "" : utf8.data();
  utext_openUTF8(&text_, data, static_cast<int64_t>(utf8.size()), &status);
  check(status, "utext_openUTF8");
}

// Releases what opening attached to text_; the struct itself is a member and goes with the object.
Utf8Text::~Utf8Text() { utext_close(&text_); }

}  // namespace platform::icutext
