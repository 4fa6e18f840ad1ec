// PanelPresetLibrary: the user's named presets, kept inside the panel: save the current import
// settings and export categories under a name, load one back, delete one, and tell whether the
// current settings still match the preset last saved or loaded (the active preset).
//
// The settings window creates one for its lifetime over the product's defaults suite; its presets
// bar lists the presets and calls the operations. A preset's bytes are exactly a preset file's
// (ImportPresetCodec), so a named preset and a preset file hold the same thing.
//
// Stored form, in the defaults:
//   kLibraryKey     a data value holding compact JSON: an array, in list order, of
//                   {"name": text, "data": the preset bytes as standard Base64 with padding};
//   kActiveNameKey  the active preset's name; removed when the active preset is deleted.
//
// A stored preset is never lost or overwritten by something unreadable:
//   - the stored list is read entry by entry: a damaged entry (no "data", bytes that are not
//     Base64, a repeated name) is left out and the readable ones are kept. When anything could not
//     be read, the stored value is set aside as it was under kUnreadableLibraryKey (appended to
//     an array of such values) before the first rewrite, so nothing stored is lost;
//   - saving refuses preset bytes the codec cannot read (the codec's error) and changes nothing;
//   - every failure (of the store, the codec, the defaults) leaves the list, the stored values and
//     the active name as they were.
//
// Names are unique and compared exactly (case-sensitive; canonically equivalent texts are equal).
// Saving trims white space and line breaks from the name and keeps at most kMaxNameLength
// user-perceived characters; an empty name saves nothing.
//
// Main thread only; no locking. The library reads the defaults once, at creation, and does not
// follow changes made elsewhere. Observers hear of every change of presets() or activeName().
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/PanelCore/PresetSettingsStore.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace platform {
class Defaults;
}

namespace orvin2 {

class PanelPresetLibrary {
 public:
  static constexpr std::string_view kLibraryKey = "Orvin2.presets.library";
  static constexpr std::string_view kActiveNameKey = "Orvin2.settings.activePresetName";
  static constexpr std::string_view kUnreadableLibraryKey = "Orvin2.presets.library.unreadable";
  static constexpr std::size_t kMaxNameLength = 40;

  struct Preset {
    std::string name;
    platform::Data data;

    // Both keys required; "data" is Base64 text.
    static Preset decode(const platform::Decoder& decoder);
    platform::Value encode() const;

    friend bool operator==(const Preset&, const Preset&) = default;
  };

  // Reads the stored list and active name; never fails. `defaults` must outlive the library.
  explicit PanelPresetLibrary(platform::Defaults& defaults);

  PanelPresetLibrary(const PanelPresetLibrary&) = delete;
  PanelPresetLibrary& operator=(const PanelPresetLibrary&) = delete;

  // In the order they were first saved.
  const std::vector<Preset>& presets() const { return presets_; }
  // The preset last saved or loaded; absent when there is none.
  const std::optional<std::string>& activeName() const { return activeName_; }

  // Called after every change of presets() or activeName(); one observer, replaced by the next.
  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }

  // Saves the store's current settings under `name` (trimmed and cut to kMaxNameLength characters)
  // and makes it active: an existing preset of that name keeps its place and takes the new bytes,
  // a new one goes to the end. An empty name does nothing. Passes on the failures of the store, of
  // the codec (bytes it cannot read) and of the defaults; nothing changes then.
  void save(std::string_view name, PresetSettingsStore& store);

  // Applies the preset named exactly `name` to the store, writes the store's settings at once and
  // makes the preset active (also when it already was). An unknown name does nothing. Passes on the
  // store's failure to apply (the codec's error for bytes it cannot read); the active name stays.
  void load(std::string_view name, PresetSettingsStore& store);

  // Removes the preset named `name` and rewrites the stored list, also when there was none; clears
  // the active name when it was that preset. Passes on the failures of the defaults.
  void deletePreset(std::string_view name);

  // Forgets the active preset, in memory and in the defaults (after settings that came from
  // elsewhere: a preset file, a restore of every setting). Passes on the failures of the defaults;
  // the active name then stays.
  void clearActiveName();

  // Whether the store's current settings differ from the active preset's, compared as decoded
  // contents (never as bytes). False without an active preset; true when exactly one of the two
  // cannot be read. Never fails.
  bool hasUnsavedChanges(PresetSettingsStore& store) const;

 private:
  const Preset* presetNamed(std::string_view name) const;
  // Writes `presets` under kLibraryKey (setting aside an unreadable stored value first) and
  // publishes it.
  void persist(std::vector<Preset> presets);
  void setAsideUnreadableLibrary();
  void makeActive(const std::string& name);
  void notify() const;

  platform::Defaults& defaults_;
  std::vector<Preset> presets_;
  std::optional<std::string> activeName_;
  // The stored list as read, when some of it could not be read; set aside before the first rewrite.
  std::optional<platform::Value> unreadableStoredLibrary_;
  std::function<void()> observer_;
};

}  // namespace orvin2
