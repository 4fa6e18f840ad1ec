// PresetSettingsStore: what the named preset library needs of the settings window's store: the
// preset bytes of its current settings, applying preset bytes, and writing applied settings at once.
//
// The settings window's store implements it; tests give the library a small store of their own.
// Called on the main thread only, like the library.
#pragma once

#include "Platform/Coding/Value.h"

namespace orvin2 {

class PresetSettingsStore {
 public:
  virtual ~PresetSettingsStore() = default;

  // The preset bytes (ImportPresetCodec's form) of the store's import settings and export scheme.
  // Throws when they cannot be encoded.
  virtual platform::Data presetData() = 0;
  // Decodes `bytes` with ImportPresetCodec and adopts them. Throws the codec's error for bytes it
  // cannot read, and then changes nothing.
  virtual void applyPreset(const platform::Data& bytes) = 0;
  // Writes the store's settings to the settings persistence now rather than after its usual delay.
  virtual void flushPendingChanges() = 0;
};

}  // namespace orvin2
