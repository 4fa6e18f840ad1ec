/*
 * Turns a stored setting into a folder path only if that directory exists at the moment of the
 * call.
 */
#include "Orvin2PanelUI/CoreExtensions/ExistingFolder.h"

#include <system_error>

namespace orvin2 {

std::optional<std::filesystem::path> existingFolder(const std::optional<platform::Value>& stored) {
  const std::string* text = stored ? stored->stringIf() : nullptr;
  if (text == nullptr || text->empty()) return std::nullopt;
  std::filesystem::path folder(*text);
  std::error_code error;
  // The error code overload makes a failed lookup read as no folder instead of throwing.
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

}  // namespace orvin2
