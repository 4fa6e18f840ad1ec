#include "Orvin2PanelUI/CoreExtensions/RememberedFolders.h"

#include "Orvin2PanelUI/CoreExtensions/ExistingFolder.h"
#include "Platform/Defaults/Defaults.h"

namespace orvin2 {

namespace {

// The folder that holds `item`: its path without the last component (a trailing separator does not
// count as a component). The root is its own parent.
std::filesystem::path enclosingFolder(const std::filesystem::path& item) {
  std::string text = item.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return std::filesystem::path(text).parent_path();
}

}  // namespace

std::string RememberedFolders::defaultsKey(FilePickerLocation purpose) {
  return std::string(kKeyPrefix) + std::string(platform::rawValue(purpose));
}

std::optional<std::filesystem::path> RememberedFolders::rememberedDirectory(FilePickerLocation purpose) const {
  return existingFolder(defaults_.object(defaultsKey(purpose)));
}

void RememberedFolders::remember(FilePickerLocation purpose, const std::optional<std::filesystem::path>& picked) {
  if (!picked) return;
  defaults_.set(defaultsKey(purpose), platform::Value(enclosingFolder(*picked).string()));
}

std::optional<std::filesystem::path> RememberedFolders::startFolder(
    FilePickerLocation purpose, const std::optional<std::filesystem::path>& fallback) const {
  if (auto remembered = rememberedDirectory(purpose)) return remembered;
  return fallback;
}

}  // namespace orvin2
