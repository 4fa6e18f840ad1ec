// RememberedFolders: the folder each kind of file dialog was last used in, so that it reopens there.
//
// A screen that shows a file dialog starts it in startFolder(purpose, fallback) and, when the user
// picks something, calls remember(purpose, picked) with the (first) picked item; a cancelled or
// failed dialog remembers nothing. What is stored is the folder that holds the picked item, also
// for folder dialogs: picking /home/a/Exports stores /home/a, so the next dialog shows the choice
// among its neighbours.
//
// Stored form: the folder's path as text under kKeyPrefix followed by the purpose's raw value. A
// remembered folder that has since been removed, or replaced by a file, reads as none while it is
// gone and is found again once it is back; reading never removes or rewrites it.
//
// Nothing is cached: every read goes to the defaults and the file system. Main thread only, like the
// dialogs; `defaults` must outlive this object.
#pragma once

#include "Orvin2PanelUI/CoreExtensions/FilePickerLocation.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Defaults;
}

namespace orvin2 {

class RememberedFolders {
 public:
  static constexpr std::string_view kKeyPrefix = "Orvin2.pickers.lastDirectory.";

  explicit RememberedFolders(platform::Defaults& defaults) : defaults_(defaults) {}

  static std::string defaultsKey(FilePickerLocation purpose);

  // The remembered folder of `purpose` when one is stored and is a folder now.
  std::optional<std::filesystem::path> rememberedDirectory(FilePickerLocation purpose) const;

  // Remembers the folder holding `picked`; nothing happens without a pick.
  void remember(FilePickerLocation purpose, const std::optional<std::filesystem::path>& picked);

  // Where a dialog of `purpose` opens: the remembered folder, else `fallback`; none lets the system
  // choose.
  std::optional<std::filesystem::path> startFolder(FilePickerLocation purpose,
                                                   const std::optional<std::filesystem::path>& fallback = {}) const;

 private:
  platform::Defaults& defaults_;
};

}  // namespace orvin2
