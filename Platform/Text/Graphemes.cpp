/*
 * Turns a UTF-8 text into the list of byte offsets between its grapheme clusters and derives each
 * public result from that list. withBoundaries supplies well-formed text, and boundariesOfValid
 * finds the offsets, with a plain byte loop for ASCII and ICU's per-thread iterator otherwise. The
 * list starts with 0, so n characters give n + 1 offsets.
 */
#include "Platform/Text/Graphemes.h"

#include "Platform/Text/IcuText.h"
#include "Platform/Text/Utf8.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>

namespace platform {
namespace {

// Character break iterators are costly to create and not safe to share, so each thread keeps
// its own.
icu::BreakIterator& characterBreaks() {
  thread_local const std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    icutext::check(status, "BreakIterator::createCharacterInstance");
    return created;
  }();
  return *iterator;
}

// Boundaries of well-formed UTF-8. In ASCII every byte is a character except that CR LF is one.
std::vector<std::size_t> boundariesOfValid(std::string_view text) {
  std::vector<std::size_t> out;
  out.reserve(text.size() + 1);
  out.push_back(0);
  if (text.empty()) return out;
  if (Utf8::isAscii(text)) {
    for (std::size_t i = 1; i <= text.size(); ++i) {
      // For "a\r\nb" offset 2 is skipped and the result is 0, 1, 3, 4. The size test comes first
      // because the last pass has i equal to the length.
      if (i < text.size() && text[i - 1] == '\r' && text[i] == '\n') continue;
      out.push_back(i);
    }
    return out;
  }
  icutext::Utf8Text utext(text);
  icu::BreakIterator& breaks = characterBreaks();
  UErrorCode status = U_ZERO_ERROR;
  // The iterator may still refer to an earlier call's text, so the new one is set before any step.
  // It then stands at 0, already in the list, and next() yields the offsets after it.
  breaks.setText(utext.get(), status);
  icutext::check(status, "BreakIterator::setText");
  for (std::int32_t b = breaks.next(); b != icu::BreakIterator::DONE; b = breaks.next()) {
    out.push_back(static_cast<std::size_t>(b));
  }
  return out;
}

// The repaired copy lives only until `use` returns, so `use` must return owned data, never the
// view.
template <typename Use>
auto withBoundaries(std::string_view text, Use use) {
  if (Utf8::isValid(text)) return use(text, boundariesOfValid(text));
  const std::string valid = Utf8::repaired(text);
  return use(std::string_view(valid), boundariesOfValid(valid));
}

}  // namespace

std::size_t Graphemes::count(std::string_view text) {
  return withBoundaries(text, [](std::string_view, const std::vector<std::size_t>& b) { return b.size() - 1; });
}

std::vector<std::string> Graphemes::split(std::string_view text) {
  return withBoundaries(text, [](std::string_view valid, const std::vector<std::size_t>& b) {
    std::vector<std::string> out;
    out.reserve(b.size() - 1);
    for (std::size_t i = 1; i < b.size(); ++i) out.emplace_back(valid.substr(b[i - 1], b[i] - b[i - 1]));
    return out;
  });
}

std::vector<std::size_t> Graphemes::boundaries(std::string_view text) {
  return withBoundaries(text, [](std::string_view, std::vector<std::size_t> b) { return b; });
}

std::string Graphemes::prefix(std::string_view text, std::size_t count) {
  return withBoundaries(text, [count](std::string_view valid, const std::vector<std::size_t>& b) {
    // b.size() - 1 is the number of characters: with offsets 0, 1, 3, 4 a count of 2 keeps 3
    // bytes, and a count of 9 is cut to 3 characters.
    const std::size_t kept = count < b.size() ? count : b.size() - 1;
    return std::string(valid.substr(0, b[kept]));
  });
}

std::string Graphemes::truncatedToBytes(std::string_view text, std::size_t maxBytes) {
  return withBoundaries(text, [maxBytes](std::string_view valid, const std::vector<std::size_t>& b) {
    // "e" plus a combining acute accent has the offsets 0 and 3: a bound of 2 gives an empty text,
    // a bound of 3 the whole.
    std::size_t end = 0;
    for (const std::size_t boundary : b) {
      if (boundary > maxBytes) break;
      end = boundary;
    }
    return std::string(valid.substr(0, end));
  });
}

}  // namespace platform
