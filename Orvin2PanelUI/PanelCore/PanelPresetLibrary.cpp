#include "Orvin2PanelUI/PanelCore/PanelPresetLibrary.h"

#include <string>
#include <utility>

#include "Orvin2PanelUI/CoreServices/Presets/ImportPresetCodec.h"
#include "Platform/Coding/CodingError.h"
#include "Platform/Coding/Encoder.h"
#include "Platform/Coding/JsonCoding.h"
#include "Platform/Defaults/Defaults.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {
namespace {

struct StoredPresetList {
  std::vector<PanelPresetLibrary::Preset> presets;
  // Whether every part of the stored value was read.
  bool complete = true;
};

bool presetListHoldsName(const std::vector<PanelPresetLibrary::Preset>& presets, std::string_view name) {
  for (const auto& preset : presets) {
    if (platform::sameText(preset.name, name)) return true;
  }
  return false;
}

// The presets of the stored value that can be read, entry by entry.
StoredPresetList readStoredPresetList(const platform::Value& stored) {
  StoredPresetList result;
  const platform::Data* bytes = stored.dataIf();
  if (bytes == nullptr) return {{}, false};
  platform::Value document;
  try {
    document = platform::JsonCoding::read(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } catch (const platform::DecodingError&) {
    return {{}, false};
  }
  const platform::Array* entries = document.arrayIf();
  if (entries == nullptr) return {{}, false};
  for (const platform::Value& entry : *entries) {
    try {
      PanelPresetLibrary::Preset preset = platform::decodeValue<PanelPresetLibrary::Preset>(entry);
      if (presetListHoldsName(result.presets, preset.name)) {
        result.complete = false;
        continue;
      }
      result.presets.push_back(std::move(preset));
    } catch (const platform::DecodingError&) {
      result.complete = false;
    }
  }
  return result;
}

platform::Data compactPresetListJson(const std::vector<PanelPresetLibrary::Preset>& presets) {
  const std::string text = platform::JsonCoding::write(platform::encodeValue(presets));
  return platform::Data(text.begin(), text.end());
}

std::optional<ImportPresetCodec::Contents> decodedPresetContents(const platform::Data& bytes) {
  try {
    return ImportPresetCodec::decode(bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

PanelPresetLibrary::Preset PanelPresetLibrary::Preset::decode(const platform::Decoder& decoder) {
  decoder.container();
  return Preset{decoder.decode<std::string>("name"), decoder.decode<platform::Data>("data")};
}

platform::Value PanelPresetLibrary::Preset::encode() const {
  // Data is written as Base64 text by the JSON writer.
  return platform::KeyedEncoder().encode("name", name).encode("data", data).value();
}

PanelPresetLibrary::PanelPresetLibrary(platform::Defaults& defaults) : defaults_(defaults) {
  if (const auto stored = defaults_.object(kLibraryKey)) {
    StoredPresetList list = readStoredPresetList(*stored);
    presets_ = std::move(list.presets);
    if (!list.complete) unreadableStoredLibrary_ = *stored;
  }
  if (const auto active = defaults_.string(kActiveNameKey); active && presetNamed(*active) != nullptr) {
    activeName_ = *active;
  }
}

void PanelPresetLibrary::save(std::string_view name, PresetSettingsStore& store) {
  const std::string trimmed = platform::Graphemes::prefix(
      platform::CharacterSet::whitespacesAndNewlines().trim(name), kMaxNameLength);
  if (trimmed.empty()) return;

  platform::Data bytes = store.presetData();
  // Never keep a preset that could not be loaded again.
  ImportPresetCodec::decode(bytes);

  std::vector<Preset> updated = presets_;
  bool replaced = false;
  for (Preset& preset : updated) {
    if (platform::sameText(preset.name, trimmed)) {
      preset.data = bytes;
      replaced = true;
      break;
    }
  }
  if (!replaced) updated.push_back(Preset{trimmed, std::move(bytes)});
  persist(std::move(updated));
  makeActive(trimmed);
}

void PanelPresetLibrary::load(std::string_view name, PresetSettingsStore& store) {
  const Preset* preset = presetNamed(name);
  if (preset == nullptr) return;
  const std::string presetName = preset->name;
  store.applyPreset(preset->data);
  store.flushPendingChanges();
  makeActive(presetName);
}

void PanelPresetLibrary::deletePreset(std::string_view name) {
  std::vector<Preset> remaining;
  for (const Preset& preset : presets_) {
    if (!platform::sameText(preset.name, name)) remaining.push_back(preset);
  }
  persist(std::move(remaining));
  if (activeName_ && platform::sameText(*activeName_, name)) {
    defaults_.remove(kActiveNameKey);
    activeName_.reset();
    notify();
  }
}

void PanelPresetLibrary::clearActiveName() {
  defaults_.remove(kActiveNameKey);
  if (!activeName_) return;
  activeName_.reset();
  notify();
}

bool PanelPresetLibrary::hasUnsavedChanges(PresetSettingsStore& store) const {
  if (!activeName_) return false;
  const Preset* active = presetNamed(*activeName_);
  if (active == nullptr) return false;
  std::optional<ImportPresetCodec::Contents> current;
  try {
    current = decodedPresetContents(store.presetData());
  } catch (const std::exception&) {
    current.reset();
  }
  const std::optional<ImportPresetCodec::Contents> saved = decodedPresetContents(active->data);
  if (!current && !saved) return false;
  if (!current || !saved) return true;
  return !(*current == *saved);
}

const PanelPresetLibrary::Preset* PanelPresetLibrary::presetNamed(std::string_view name) const {
  for (const Preset& preset : presets_) {
    if (platform::sameText(preset.name, name)) return &preset;
  }
  return nullptr;
}

void PanelPresetLibrary::persist(std::vector<Preset> presets) {
  const platform::Data bytes = compactPresetListJson(presets);
  setAsideUnreadableLibrary();
  defaults_.set(kLibraryKey, platform::Value(bytes));
  presets_ = std::move(presets);
  notify();
}

void PanelPresetLibrary::setAsideUnreadableLibrary() {
  if (!unreadableStoredLibrary_) return;
  platform::Array setAside = defaults_.array(kUnreadableLibraryKey).value_or(platform::Array{});
  setAside.push_back(*unreadableStoredLibrary_);
  defaults_.set(kUnreadableLibraryKey, platform::Value(std::move(setAside)));
  unreadableStoredLibrary_.reset();
}

void PanelPresetLibrary::makeActive(const std::string& name) {
  defaults_.set(kActiveNameKey, platform::Value(name));
  activeName_ = name;
  notify();
}

void PanelPresetLibrary::notify() const {
  if (observer_) observer_();
}

}  // namespace orvin2
