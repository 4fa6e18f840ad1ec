// PanelURL: a URL as the kit's drag clips and drop tasks carry it: its text, as given, with the two
// readings the kit needs, the scheme and the percent-decoded path. A clip names its audio file and a
// drop result its files this way; the kit checks that such a URL is a file URL with an absolute
// path before anything crosses to the plug-in.
//
// Unlike platform::FileUrl, any text can be held, so that a URL of another scheme or a relative
// file URL can be refused with the reason that fits. A plain value; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace varda::panelkit {

class PanelURL {
 public:
  explicit PanelURL(std::string text) : text_(std::move(text)) {}

  // The file URL of a path: "file://" (for a relative path "file:") and the path with every byte outside letters,
  // digits and "-._~!$&'()*+,;=:@/" percent-escaped; `directory` adds a final "/" when missing.
  static PanelURL fileURL(std::string_view path, bool directory = false);

  const std::string& text() const { return text_; }
  // The scheme, lower-cased: the letters before the first ":" when they form a scheme; none for
  // a text without one.
  std::optional<std::string> scheme() const;
  bool isFileURL() const { return scheme() == "file"; }
  // The path: for a "file:" URL what follows the scheme and an authority ("//host"), with escapes
  // decoded (a malformed escape stays as written); for any other text, empty.
  std::string path() const;

  friend bool operator==(const PanelURL&, const PanelURL&) = default;

 private:
  std::string text_;
};

}  // namespace varda::panelkit
