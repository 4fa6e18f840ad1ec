/*
 * Stores a range as two endpoints and reads it back from either of two layouts, always yielding
 * the endpoint form. The hash builds on the endpoint hash, so it agrees with the memberwise
 * equality.
 */
#include "Orvin2Shared/Models/Export/MarkerRange.h"

#include <cstdint>
#include <string>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

platform::Value MarkerRange::encode() const {
  return platform::KeyedEncoder().encode("start", start).encode("end", end).value();
}

MarkerRange MarkerRange::decode(const platform::Decoder& decoder) {
  decoder.container();
  // The current form wins only when it is complete; "end" is looked at only after a "start".
  if (const auto start = decoder.decodeIfPresent<MarkerEndpoint>("start")) {
    if (const auto end = decoder.decodeIfPresent<MarkerEndpoint>("end")) return MarkerRange{*start, *end};
  }
  // With "start" present but no "end", "startNumber" 2 and "endNumber" 5 give unnamed marker 2 to
  // unnamed marker 5.
  const auto startNumber = decoder.decode<std::int64_t>("startNumber", 0);
  auto startName = decoder.decode<std::string>("startName", std::string());
  const auto endNumber = decoder.decode<std::int64_t>("endNumber", 0);
  auto endName = decoder.decode<std::string>("endName", std::string());
  return MarkerRange{MarkerEndpoint::marker(startNumber, std::move(startName)),
                     MarkerEndpoint::marker(endNumber, std::move(endName))};
}

}  // namespace orvin2

std::size_t std::hash<orvin2::MarkerRange>::operator()(const orvin2::MarkerRange& range) const {
  const std::hash<orvin2::MarkerEndpoint> endpoint;
  std::size_t seed = endpoint(range.start);
  // The end is mixed into the start's hash asymmetrically, so that swapping the two ends normally
  // changes the result.
  seed ^= endpoint(range.end) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  return seed;
}
