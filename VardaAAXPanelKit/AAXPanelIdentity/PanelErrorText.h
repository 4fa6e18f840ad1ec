// PanelErrorText: how the identity module's errors write the values they carry into their text
// form, which ends up inside longer messages (a manifest that cannot be exported, a manifest that
// fails to decode): texts in double quotes with escapes, numbers in their shortest exact form.
#pragma once

#include <string>
#include <string_view>

namespace varda::panelkit {

class PanelErrorText {
 public:
  PanelErrorText() = delete;

  // `text` in double quotes; a quote, a backslash, a tab, a line feed, a carriage return and NUL
  // are escaped as \", \\, \t, \n, \r and \0, any other control character as \u{hex}.
  static std::string quoted(std::string_view text);
  // The shortest decimal form that reads back as `value`, with at least one digit after the point
  // when it has no exponent ("1.0", "0.5", "1e+20", "inf", "nan").
  static std::string number(double value);
};

}  // namespace varda::panelkit
