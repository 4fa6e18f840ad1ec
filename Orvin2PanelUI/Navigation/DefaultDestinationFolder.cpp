/*
 * Both lookups start from the defaults on every call: url() passes the stored value through
 * existingFolder(), and resolvedURL() falls back from that to Documents and then to home.
 */
#include "Orvin2PanelUI/Navigation/DefaultDestinationFolder.h"

#include "Orvin2PanelUI/CoreExtensions/ExistingFolder.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Paths/Paths.h"

#include <system_error>

namespace orvin2 {

std::optional<std::filesystem::path> DefaultDestinationFolder::url(const platform::Defaults& defaults) {
  return existingFolder(defaults.object(kDefaultsKey));
}

std::filesystem::path DefaultDestinationFolder::resolvedURL(const platform::Defaults& defaults) {
  if (auto chosen = url(defaults)) return *chosen;
  const std::filesystem::path home = platform::Paths::home();
  std::filesystem::path documents = home / "Documents";
  // With an error_code a failed check returns false instead of throwing, so home is used.
  std::error_code error;
  if (std::filesystem::is_directory(documents, error)) return documents;
  return home;
}

}  // namespace orvin2
