// DefaultDestinationFolder: the folder the user chose in the general settings for new sessions and
// custom export folders.
//
// The export screen prefills custom export folders with url(); the import screen saves new
// sessions in resolvedURL(). Stored as the folder's path under kDefaultsKey (empty when none was
// chosen). A stored folder that has since gone, or is now a file, reads as none and stays stored.
// Nothing is cached; main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {
class Defaults;
}

namespace orvin2 {

class DefaultDestinationFolder {
 public:
  static constexpr std::string_view kDefaultsKey = "Orvin2.settings.defaultDestinationFolder";

  DefaultDestinationFolder() = delete;

  // The stored folder when it is a folder now.
  static std::optional<std::filesystem::path> url(const platform::Defaults& defaults);
  // url(), else the user's Documents folder when it is a folder, else the home folder. Throws
  // PathError only when there is no home folder at all.
  static std::filesystem::path resolvedURL(const platform::Defaults& defaults);
};

}  // namespace orvin2
