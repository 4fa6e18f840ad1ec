// TextFieldState: the content of one text field of the stand-in's user interface, with its caret,
// its selection and whether it has the keyboard focus, edited as the workstation's fields are:
// typed characters replace the selection, Command-A selects all, Delete erases the selection or the
// character before the caret, a focus (click or AXFocused) puts the caret at the end with nothing
// selected.
//
// Positions count UTF-16 code units, as AXNumberOfCharacters does. A plain value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace standin::ui {

class TextFieldState {
 public:
  // The text as UTF-8.
  std::string text() const;
  std::string selectedText() const;
  std::size_t length() const { return text_.size(); }
  bool focused() const { return focused_; }

  // Takes the focus: caret at the end, nothing selected.
  void focus();
  void blur() { focused_ = false; }
  // Replaces the whole text (an AXValue write): caret at the end, nothing selected.
  void setText(std::string_view utf8);
  // Replaces the selection, or inserts at the caret, with `utf8`; the caret ends after it.
  void replaceSelection(std::string_view utf8);
  void selectAll();
  // Erases the selection, else the unit before the caret.
  void eraseBackward();

  static std::u16string toUtf16(std::string_view utf8);
  static std::string toUtf8(std::u16string_view utf16);

 private:
  std::u16string text_;
  std::size_t caret_ = 0;
  std::size_t selectionStart_ = 0;
  std::size_t selectionLength_ = 0;
  bool focused_ = false;
};

}  // namespace standin::ui
