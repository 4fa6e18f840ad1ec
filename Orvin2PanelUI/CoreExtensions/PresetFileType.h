// PresetFileType: the file types under which the presets bar offers preset files: current presets
// (".orvinbus"), older presets (".varda", read only) and plain JSON.
//
// Each type is made from its filename extension and conforms to generic data; the presets bar opens
// files of openableTypes() and saves as savableTypes(), the first being the one it proposes. A type
// matches a file by its extension, compared without regard to letter case.
//
// Constant values built once on first use; safe to read from any thread.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvin2 {

struct PresetFileType {
  // The identifier file choosers filter by (a MIME type).
  std::string identifier;
  // Without the dot.
  std::string filenameExtension;
  // The type every preset file conforms to.
  std::string conformsTo;

  static const PresetFileType& orvinbusPreset();
  static const PresetFileType& vardaPreset();
  static const PresetFileType& json();

  // What the presets bar accepts when the user opens a preset file, in this order: .orvinbus,
  // .varda, JSON.
  static std::vector<PresetFileType> openableTypes();
  // What it offers when it saves one: .orvinbus, then JSON.
  static std::vector<PresetFileType> savableTypes();

  // Whether `path` carries this type's extension.
  bool matches(const std::filesystem::path& path) const;

  friend bool operator==(const PresetFileType&, const PresetFileType&) = default;
};

}  // namespace orvin2
