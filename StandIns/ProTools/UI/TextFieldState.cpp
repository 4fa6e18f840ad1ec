/*
 * Keeps the text as UTF-16 and converts from and to UTF-8 only at the edges, so that caret and
 * selection can be plain offsets into it. Each edit leaves the caret behind the change with the
 * selection collapsed onto it, and the next edit relies on that.
 */
#include "StandIns/ProTools/UI/TextFieldState.h"

#include <algorithm>

#include "Platform/Text/Utf8.h"

namespace standin::ui {

std::u16string TextFieldState::toUtf16(std::string_view utf8) {
  std::u16string result;
  for (const char32_t c : platform::Utf8::codePoints(utf8)) {
    if (c >= 0x10000) {
      // Beyond 16 bits a code point is split in two: U+1F600 leaves 0xF600, whose upper bits give
      // 0xD83D and lower ten bits 0xDE00.
      const char32_t v = c - 0x10000;
      result.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      result.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      result.push_back(static_cast<char16_t>(c));
    }
  }
  return result;
}

std::string TextFieldState::toUtf8(std::u16string_view utf16) {
  std::string result;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      // The second half of the pair has been consumed, so it must not be read again as a lone one.
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = platform::Utf8::kReplacementCharacter;  // a lone surrogate
    }
    platform::Utf8::append(result, c);
  }
  return result;
}

std::string TextFieldState::text() const { return toUtf8(text_); }

std::string TextFieldState::selectedText() const {
  return toUtf8(std::u16string_view(text_).substr(selectionStart_, selectionLength_));
}

void TextFieldState::focus() {
  focused_ = true;
  caret_ = text_.size();
  selectionStart_ = caret_;
  selectionLength_ = 0;
}

void TextFieldState::setText(std::string_view utf8) {
  text_ = toUtf16(utf8);
  caret_ = text_.size();
  selectionStart_ = caret_;
  selectionLength_ = 0;
}

void TextFieldState::replaceSelection(std::string_view utf8) {
  const auto inserted = toUtf16(utf8);
  // A selection decides the place, not the caret. Without one the length is 0, and the replacement
  // below is a pure insertion.
  const std::size_t at = selectionLength_ > 0 ? selectionStart_ : std::min(caret_, text_.size());
  text_.replace(at, selectionLength_, inserted);
  caret_ = at + inserted.size();
  selectionStart_ = caret_;
  selectionLength_ = 0;
}

void TextFieldState::selectAll() {
  selectionStart_ = 0;
  selectionLength_ = text_.size();
  caret_ = text_.size();
}

void TextFieldState::eraseBackward() {
  if (selectionLength_ > 0) {
    replaceSelection("");
    return;
  }
  if (caret_ == 0) return;
  text_.erase(caret_ - 1, 1);
  --caret_;
  // The empty selection moves along with the caret, as it does after the other edits.
  selectionStart_ = caret_;
}

}  // namespace standin::ui
