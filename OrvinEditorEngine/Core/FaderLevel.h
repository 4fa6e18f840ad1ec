// FaderLevel: the editor's fader scale, -60 to +12 dB with -60 standing for silence: the mapping
// between decibels, linear gain and slider position, the level text shown and typed in a track
// header, and the gain that normalises a track's peak.
//
// The engine turns fader levels into gains with it; the track header draws and edits with it.
// Stateless pure functions over 32-bit floats, callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvin::editor::FaderLevel {

inline constexpr float minimumDB = -60;  // silence
inline constexpr float maximumDB = 12;
inline constexpr float unity = 0;
// The most that normalising may raise a track.
inline constexpr float maximumNormalizeBoostDB = 24;

// Limited to -60 ... +12; NaN passes unchanged.
float clamped(float dB);
// 0 at or below -60 dB (and for NaN), exactly 1 at 0 dB, 10^(dB/20) otherwise, above +12 as +12.
float linearGain(float dB);
// -infinity for 0 (and NaN), exactly 0 for a magnitude of exactly 1, otherwise 20 log10 |amplitude|.
float decibels(float amplitude);
// The slider: position 0 ... 1 to dB along the fader's curve, and back.
float decibelsAtPosition(float position);
float position(float dB);
// "-∞" at -60 dB, otherwise one decimal with a "+" above 0 ("+3.0", "0.0", "-6.5").
std::string displayString(float dB);
// A typed level: spaces, a trailing "dB" and case ignored, "," read as ".", "inf" and "∞" (either
// sign) as silence, limited to the fader's range; anything else unreadable gives nothing.
std::optional<float> parse(std::string_view text);
// The linear gain that brings `peakAmplitude` to `targetDBFS`: raising by at most 24 dB, lowering
// without limit; 1 for a silent or NaN peak.
float normalizeGain(float peakAmplitude, float targetDBFS);

}  // namespace orvin::editor::FaderLevel
