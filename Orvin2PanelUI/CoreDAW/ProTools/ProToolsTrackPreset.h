// ProToolsTrackPreset: one Pro Tools track preset as the preset pickers list it: its name and the
// sub-folder of the searched folder it sits in.
//
// A plain value, equal and hashed by both fields.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace orvin2 {

struct ProToolsTrackPreset {
  // The preset file's name without its extension, as the file system spells it.
  std::string name;
  // The file's folder relative to the searched folder, components joined with "/" ("Drums/Acoustic");
  // absent for a preset directly in the searched folder.
  std::optional<std::string> folder;

  friend bool operator==(const ProToolsTrackPreset&, const ProToolsTrackPreset&) = default;
};

}  // namespace orvin2

template <>
struct std::hash<orvin2::ProToolsTrackPreset> {
  std::size_t operator()(const orvin2::ProToolsTrackPreset& preset) const noexcept {
    const std::size_t name = std::hash<std::string>{}(preset.name);
    const std::size_t folder = preset.folder ? std::hash<std::string>{}(*preset.folder) + 1 : 0;
    return name ^ (folder + 0x9e3779b97f4a7c15ULL + (name << 6) + (name >> 2));
  }
};
