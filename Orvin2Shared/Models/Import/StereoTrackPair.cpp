/*
 * Stores a pair of mono tracks as a keyed value, reads it back with defaults for missing keys, and
 * hashes it over the same four fields that equality compares.
 */
#include "Orvin2Shared/Models/Import/StereoTrackPair.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

StereoTrackPair StereoTrackPair::decode(const platform::Decoder& decoder) {
  decoder.container();
  StereoTrackPair pair;
  pair.base = decoder.decode("base", std::string{});
  pair.left = decoder.decode("left", std::string{});
  pair.right = decoder.decode("right", std::string{});
  // Differs from the plain false a flag might be expected to default to: true matches the field's
  // initialiser, so an empty object decodes to a default-constructed pair.
  pair.hasClips = decoder.decode("hasClips", true);
  return pair;
}

platform::Value StereoTrackPair::encode() const {
  return platform::KeyedEncoder()
      .encode("base", base)
      .encode("left", left)
      .encode("right", right)
      .encode("hasClips", hasClips)
      .value();
}

}  // namespace orvin2

std::size_t std::hash<orvin2::StereoTrackPair>::operator()(const orvin2::StereoTrackPair& pair) const noexcept {
  const std::hash<std::string> text;
  std::size_t seed = text(pair.base);
  // Boost's mixing step: order-sensitive, so swapping left and right changes the hash.
  const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  // Each call folds its value into the running seed, so these calls must keep one fixed order.
  mix(text(pair.left));
  mix(text(pair.right));
  mix(std::hash<bool>{}(pair.hasClips));
  return seed;
}
