// PanelVersion: the product version the panel library belongs to, as written in the Info.plist of
// the plug-in bundle that carries the library.
//
// number() is the marketing version ("CFBundleShortVersionString"), which the update check compares
// with the newest published version; detail() adds the build ("CFBundleVersion") in parentheses
// when it differs from the number, for the settings' "Version" row: 2.1.0 with build 214 reads
// "2.1.0 (214)". Anything that cannot be read (no enclosing bundle, no Info.plist, a missing key, a
// value that is not text) gives kUnknown for the number and the number alone for the detail; a
// missing version with build 77 reads "Unknown (77)".
//
// The enclosing bundle is the nearest folder above the library whose extension is exactly
// "aaxplugin" (a name like "x.aaxplugin.old" does not count). Both values are read once per process
// on first use and never change afterwards: an update takes effect in the next process. Safe from
// any thread.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvin2 {

class PanelVersion {
 public:
  static constexpr std::string_view kUnknown = "Unknown";
  static constexpr std::string_view kBundleExtension = ".aaxplugin";

  struct Values {
    std::string number;
    std::string detail;
    friend bool operator==(const Values&, const Values&) = default;
  };

  PanelVersion() = delete;

  static const std::string& number();
  static const std::string& detail();

  // The values for a library at `library`: the walk and the reading, without the once-only keeping.
  static Values of(const std::filesystem::path& library);
};

}  // namespace orvin2
