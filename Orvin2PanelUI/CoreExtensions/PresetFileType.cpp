/*
 * Defines the preset file types as function-local statics and matches paths against them by
 * extension. The two list functions return copies, so callers may change their lists freely.
 */
#include "Orvin2PanelUI/CoreExtensions/PresetFileType.h"

#include <algorithm>
#include <cctype>

namespace orvin2 {
namespace {

constexpr const char* kGenericDataType = "application/octet-stream";

bool sameExtensionIgnoringCase(const std::string& a, const std::string& b) {
  // The four-iterator std::equal also returns false for unequal lengths. The unsigned char
  // parameters keep std::tolower defined for bytes above 127.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

}  // namespace

const PresetFileType& PresetFileType::orvinbusPreset() {
  static const PresetFileType type{"application/x-orvinbus-preset", "orvinbus", kGenericDataType};
  return type;
}

const PresetFileType& PresetFileType::vardaPreset() {
  static const PresetFileType type{"application/x-varda-preset", "varda", kGenericDataType};
  return type;
}

const PresetFileType& PresetFileType::json() {
  static const PresetFileType type{"application/json", "json", "text/plain"};
  return type;
}

std::vector<PresetFileType> PresetFileType::openableTypes() { return {orvinbusPreset(), vardaPreset(), json()}; }

std::vector<PresetFileType> PresetFileType::savableTypes() { return {orvinbusPreset(), json()}; }

bool PresetFileType::matches(const std::filesystem::path& path) const {
  const std::string extension = path.extension().string();
  // "Mix.JSON" gives ".JSON" and matches json; "Mix." gives only "." and a file named ".json" has
  // no extension, so neither matches.
  return extension.size() > 1 && sameExtensionIgnoringCase(extension.substr(1), filenameExtension);
}

}  // namespace orvin2
