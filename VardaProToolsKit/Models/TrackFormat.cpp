/*
 * Maps track formats to and from labels, raw numbers and PTSL tokens. The label table is indexed
 * by raw number, and its size is also the limit for accepting a raw number, so a new case needs a
 * label at its own position. Token lookup never fails, whereas decoding a stored number throws
 * when no case has it.
 */
#include "VardaProToolsKit/Models/TrackFormat.h"

#include <array>
#include <initializer_list>
#include <string>

namespace varda::protools {
namespace {

constexpr std::array<std::string_view, 4> kLabels{"Unknown", "Mono", "Stereo", "Surround"};

bool isOneOf(std::string_view token, std::initializer_list<std::string_view> candidates) {
  for (const auto candidate : candidates) {
    if (candidate == token) return true;
  }
  return false;
}

}  // namespace

const std::vector<TrackFormat>& allTrackFormats() {
  static const std::vector<TrackFormat> cases{TrackFormat::unknown, TrackFormat::mono, TrackFormat::stereo,
                                              TrackFormat::other};
  return cases;
}

std::string_view label(TrackFormat format) {
  const auto index = static_cast<std::size_t>(format);
  // A format cast from a number outside the table gets an empty label instead of an out-of-bounds
  // read.
  return index < kLabels.size() ? kLabels[index] : std::string_view{};
}

std::optional<TrackFormat> trackFormatFromRawValue(std::uint64_t rawValue) {
  // The check comes before the cast because the cast narrows to eight bits: 256 would otherwise
  // turn into 0, unknown.
  if (rawValue >= kLabels.size()) return std::nullopt;
  return static_cast<TrackFormat>(rawValue);
}

TrackFormat trackFormatFromString(std::string_view token) {
  // The order matters: the unknown spellings carry the prefixes too.
  if (isOneOf(token, {"TF_Unknown", "TFormat_Unknown", "Unknown", ""})) return TrackFormat::unknown;
  if (isOneOf(token, {"TF_Mono", "TFormat_Mono", "Mono"})) return TrackFormat::mono;
  if (isOneOf(token, {"TF_Stereo", "TFormat_Stereo", "Stereo"})) return TrackFormat::stereo;
  // Reached only after the named formats are ruled out, so "TF_Quad" gives other while "TF_Mono"
  // has already returned.
  if (token.starts_with("TF_") || token.starts_with("TFormat_")) return TrackFormat::other;
  return TrackFormat::unknown;
}

}  // namespace varda::protools

varda::protools::TrackFormat platform::Coding<varda::protools::TrackFormat>::decode(const platform::Decoder& decoder) {
  const auto raw = decoder.decodeSingle<std::uint8_t>();
  if (const auto format = varda::protools::trackFormatFromRawValue(raw)) return *format;
  throw decoder.dataCorrupted("Cannot initialize TrackFormat from invalid UInt8 value " + std::to_string(raw));
}
