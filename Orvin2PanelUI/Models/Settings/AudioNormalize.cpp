/*
 * Converts the normalising settings to and from their stored keyed form. Decoding starts from a
 * default value and settles each field on its own, so one bad entry does not disturb the others.
 * The target has two sources, tried in order: the number, then the older named level. Encoding
 * writes only the number, so settings read from the older form take the newer one when next
 * encoded.
 */
#include "Orvin2PanelUI/Models/Settings/AudioNormalize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "Orvin2PanelUI/Models/Settings/Enums/NormalizeLevel.h"
#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

// Folds a missing entry and a null one into nullptr, so callers need a single test.
const platform::Value* audioNormalizeMember(const platform::Dictionary& object, std::string_view key) {
  const platform::Value* member = object.find(key);
  return member == nullptr || member->isNull() ? nullptr : member;
}

bool audioNormalizeFlag(const platform::Dictionary& object, std::string_view key, bool fallback) {
  const platform::Value* member = audioNormalizeMember(object, key);
  return member != nullptr && member->boolIf() != nullptr ? *member->boolIf() : fallback;
}

// The stored target as a float, when "targetDBFS" holds a number within float's range.
std::optional<float> storedTargetDBFS(const platform::Dictionary& object) {
  const platform::Value* member = audioNormalizeMember(object, "targetDBFS");
  if (member == nullptr || !member->isNumber()) return std::nullopt;
  // Numbers come in three kinds, so a target of -6 held as an integer is read just like -6.0.
  const double value = member->kind() == platform::Value::Kind::real ? member->real()
                       : member->kind() == platform::Value::Kind::signedInteger
                           ? static_cast<double>(member->signedInteger())
                           : static_cast<double>(member->unsignedInteger());
  // A finite value beyond float's range, such as 1e39, must not reach the cast, whose result would
  // be undefined; decode then tries the older level. Infinities and NaN pass through for decode to
  // turn into 0.
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

AudioNormalize AudioNormalize::decode(const platform::Decoder& decoder) {
  AudioNormalize result;
  const platform::Dictionary* object = decoder.value().dictionaryIf();
  if (object == nullptr) return result;

  result.isEnabled = audioNormalizeFlag(*object, "isEnabled", false);
  result.scalesWaveform = audioNormalizeFlag(*object, "scalesWaveform", true);
  if (const platform::Value* mode = audioNormalizeMember(*object, "mode"); mode != nullptr && mode->stringIf()) {
    result.mode = platform::fromRawValue<NormalizeMode>(*mode->stringIf()).value_or(NormalizeMode::peak);
  }

  if (const auto target = storedTargetDBFS(*object)) {
    // The finite test comes before the clamp, which would turn infinity into 24 and let NaN
    // through. A stored 30 becomes 24 and -80 becomes -60.
    result.targetDBFS = std::isfinite(*target) ? std::clamp(*target, kMinimumTargetDBFS, kMaximumTargetDBFS) : 0.0f;
  } else if (const platform::Value* level = audioNormalizeMember(*object, "targetLevel")) {
    result.targetDBFS = levelDBFS(normalizeLevelFromStored(*level));
  }
  return result;
}

platform::Value AudioNormalize::encode() const {
  return platform::KeyedEncoder()
      .encode("isEnabled", isEnabled)
      .encode("targetDBFS", targetDBFS)
      .encode("mode", mode)
      .encode("scalesWaveform", scalesWaveform)
      .value();
}

}  // namespace orvin2
