// AudioNormalize: the normalising part of the import settings: whether imported audio is
// normalised, to which level and by which method, and whether the editor draws waveforms scaled to
// that level.
//
// Held by ImportDefaults under "audioNormalize". The import screen's model copies it into every
// import job (the helper's normaliser acts on it), and the panel shell pushes it to the multitrack
// editor's playback and waveform targets.
//
// Reading never fails: a damaged normalising entry must never make the import settings unreadable,
// so every field that is missing, null or unusable falls back to its default on its own. Settings
// written by earlier versions stored the target as a NormalizeLevel under "targetLevel"; that form
// is read, never written.
//
// A plain value; copy it freely and use it from any thread.
#pragma once

#include "Orvin2Shared/Models/Export/BounceFormat.h"
#include "Platform/Coding/Decoder.h"
#include "Platform/Coding/Value.h"

namespace orvin2 {

struct AudioNormalize {
  // The range every decoded target lies in, in dBFS.
  static constexpr float kMinimumTargetDBFS = -60;
  static constexpr float kMaximumTargetDBFS = 24;

  bool isEnabled = false;
  // The target level in dBFS; finite and within the range above once decoded.
  float targetDBFS = 0;
  NormalizeMode mode = NormalizeMode::peak;
  bool scalesWaveform = true;

  // Never fails. A value that is not a keyed object gives the default value. "isEnabled",
  // "scalesWaveform" and "mode" each take their default when missing or of the wrong kind (a text
  // "true" is not a Boolean). The target is "targetDBFS" when it holds a number a 32-bit float can
  // hold: a non-finite one gives 0, others are clamped to the range. Otherwise the older
  // "targetLevel" gives its level, and 0 when it is missing or null.
  static AudioNormalize decode(const platform::Decoder& decoder);
  // Always "isEnabled", "targetDBFS", "mode", "scalesWaveform"; never "targetLevel".
  platform::Value encode() const;

  friend bool operator==(const AudioNormalize&, const AudioNormalize&) = default;
};

}  // namespace orvin2
