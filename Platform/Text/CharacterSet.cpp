/*
 * Keeps code points in an ICU set behind a shared pointer, and trims, splits and filters text by
 * membership. Each set is filled, frozen and only then wrapped in a CharacterSet, so several
 * objects can share one Impl, as default-constructed ones do. The text operations run inside
 * withValid(), so the offsets they compute refer to the well-formed text, which may be a repaired
 * copy rather than the caller's bytes.
 */
#include "Platform/Text/CharacterSet.h"

#include "Platform/Text/IcuText.h"
#include "Platform/Text/Utf8.h"

#include <unicode/uniset.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

struct CharacterSet::Impl {
  icu::UnicodeSet set;  // frozen: read-only and safe to share between threads
};

namespace {

std::int32_t toInt32(std::size_t offset) { return static_cast<std::int32_t>(offset); }

// Offset just past the members at the start of well-formed `text`.
std::size_t startOfKept(const icu::UnicodeSet& set, std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = toInt32(text.size());
  std::int32_t i = 0;
  while (i < length) {
    // Decoding advances a copy, so that when a non-member ends the loop `i` still points at its
    // first byte.
    std::int32_t next = i;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (!set.contains(c)) break;
    i = next;
  }
  return static_cast<std::size_t>(i);
}

// Offset just after the last non-member of well-formed `text`, not below `start`.
std::size_t endOfKept(const icu::UnicodeSet& set, std::string_view text, std::size_t start) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t first = toInt32(start);
  std::int32_t i = toInt32(text.size());
  // When the whole text is members, `start` is already the end and the loop does not run. For two
  // spaces trim() gets start 2 and end 2, hence a length of 0 instead of an underflow.
  while (i > first) {
    std::int32_t previous = i;
    UChar32 c;
    // Steps back over one whole code point, never below `first`, and leaves `previous` at its
    // first byte.
    U8_PREV(bytes, first, previous, c);
    if (!set.contains(c)) break;
    i = previous;
  }
  return static_cast<std::size_t>(i);
}

using icutext::forEachCodePoint;

// Runs `use` on a well-formed version of `text` (the text itself when it already is one), after
// checking the length against ICU's 32-bit offsets.
template <typename Use>
auto withValid(std::string_view text, Use use) {
  (void)icutext::toPiece(text);
  if (Utf8::isValid(text)) return use(text);
  // This copy dies on return, so `use` must answer with strings of its own, not with views into
  // its argument.
  const std::string valid = Utf8::repaired(text);
  return use(std::string_view(valid));
}

}  // namespace

CharacterSet CharacterSet::fromPattern(const char16_t* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  auto impl = std::make_shared<Impl>(Impl{icu::UnicodeSet(icu::UnicodeString(pattern), status)});
  // Comes before the freeze so that a pattern ICU rejects never becomes a set.
  icutext::check(status, "UnicodeSet pattern");
  impl->set.freeze();
  return CharacterSet(std::move(impl));
}

CharacterSet::CharacterSet() {
  // Built once, on first use. fromPattern() ends in the constructor that takes an Impl, not in
  // this one, so the initialisation does not call itself.
  static const CharacterSet empty = fromPattern(u"[]");
  impl_ = empty.impl_;
}

CharacterSet::CharacterSet(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}

const CharacterSet& CharacterSet::whitespaces() {
  // Zs holds the space characters, no-break space included, but not the tab, which is a control
  // character and has to be named. Line breaks stay out.
  static const CharacterSet set = fromPattern(u"[\\p{Zs}\\u0009]");
  return set;
}

const CharacterSet& CharacterSet::newlines() {
  static const CharacterSet set = fromPattern(u"[\\u000A-\\u000D\\u0085\\u2028\\u2029]");
  return set;
}

const CharacterSet& CharacterSet::whitespacesAndNewlines() {
  // Z also covers U+2028 and U+2029, so only the control characters need listing beside it.
  static const CharacterSet set = fromPattern(u"[\\p{Z}\\u0009-\\u000D\\u0085]");
  return set;
}

const CharacterSet& CharacterSet::punctuation() {
  static const CharacterSet set = fromPattern(u"[\\p{P}]");
  return set;
}

const CharacterSet& CharacterSet::symbols() {
  static const CharacterSet set = fromPattern(u"[\\p{S}]");
  return set;
}

CharacterSet CharacterSet::of(std::string_view characters) {
  auto impl = std::make_shared<Impl>();
  // Adds code points, not user-perceived characters: a letter with a separate combining accent
  // contributes two members. Repeats change nothing.
  for (const char32_t c : Utf8::codePoints(characters)) impl->set.add(static_cast<UChar32>(c));
  impl->set.freeze();
  return CharacterSet(std::move(impl));
}

CharacterSet CharacterSet::united(const CharacterSet& other) const {
  auto impl = std::make_shared<Impl>();
  // Both operands are frozen, so the union is collected in a new set and neither of them changes.
  impl->set.addAll(impl_->set).addAll(other.impl_->set);
  impl->set.freeze();
  return CharacterSet(std::move(impl));
}

bool CharacterSet::contains(char32_t codePoint) const {
  // Values beyond the last code point belong to no set, and are turned away before the conversion
  // to ICU's signed type.
  return codePoint <= 0x10FFFF && impl_->set.contains(static_cast<UChar32>(codePoint));
}

std::string CharacterSet::trim(std::string_view text) const {
  return withValid(text, [this](std::string_view valid) {
    const std::size_t start = startOfKept(impl_->set, valid);
    return std::string(valid.substr(start, endOfKept(impl_->set, valid, start) - start));
  });
}

std::string CharacterSet::trimStart(std::string_view text) const {
  return withValid(text, [this](std::string_view valid) {
    return std::string(valid.substr(startOfKept(impl_->set, valid)));
  });
}

std::string CharacterSet::trimEnd(std::string_view text) const {
  return withValid(text, [this](std::string_view valid) {
    // With a lower limit of 0, text made up of members alone shrinks to an empty string.
    return std::string(valid.substr(0, endOfKept(impl_->set, valid, 0)));
  });
}

std::vector<std::string> CharacterSet::split(std::string_view text) const {
  return withValid(text, [this](std::string_view valid) {
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    forEachCodePoint(valid, [&](UChar32 c, std::size_t begin, std::size_t end) {
      if (!impl_->set.contains(c)) return;
      // Neighbouring members and members at either end produce empty pieces: "a", CR, LF, "b"
      // split at newlines() gives "a", "" and "b".
      pieces.emplace_back(valid.substr(pieceStart, begin - pieceStart));
      pieceStart = end;
    });
    // The rest is added even when empty, so there is one piece more than there are members, and
    // empty text gives one empty piece.
    pieces.emplace_back(valid.substr(pieceStart));
    return pieces;
  });
}

std::string CharacterSet::removing(std::string_view text) const {
  return withValid(text, [this](std::string_view valid) {
    std::string out;
    // Removal can only shorten the text, so this one reservation is enough.
    out.reserve(valid.size());
    forEachCodePoint(valid, [&](UChar32 c, std::size_t begin, std::size_t end) {
      if (!impl_->set.contains(c)) out.append(valid.substr(begin, end - begin));
    });
    return out;
  });
}

}  // namespace platform
