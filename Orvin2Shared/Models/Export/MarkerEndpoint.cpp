/*
 * Labels, lists, stores, compares and hashes the ends of a print's range. Number and name matter
 * only when the kind is marker, so encoding, decoding, equality and hashing each settle the kind
 * first and leave both alone otherwise. Equality and the hash must keep treating names alike, or
 * equal endpoints could land in different hash buckets.
 */
#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

std::string MarkerEndpoint::displayName() const {
  switch (kind_) {
    case Kind::sessionStart:
      return "Session Start";
    case Kind::sessionEnd:
      return "Session End";
    case Kind::marker:
      if (name_.empty()) return "Marker " + std::to_string(number_);
      return std::to_string(number_) + " \u00B7 " + name_;
  }
  return {};
}

std::vector<MarkerEndpoint> MarkerEndpoint::startOptions(const std::vector<MarkerOption>& markers) {
  std::vector<MarkerEndpoint> options;
  // One extra slot for the session's start, so two markers give three choices.
  options.reserve(markers.size() + 1);
  options.push_back(sessionStart());
  for (const auto& option : markers) options.push_back(marker(option.number, option.name));
  return options;
}

std::vector<MarkerEndpoint> MarkerEndpoint::endOptions(const std::vector<MarkerOption>& markers) {
  std::vector<MarkerEndpoint> options;
  options.reserve(markers.size() + 1);
  for (const auto& option : markers) options.push_back(marker(option.number, option.name));
  options.push_back(sessionEnd());
  return options;
}

platform::Value MarkerEndpoint::encode() const {
  platform::KeyedEncoder encoder;
  encoder.encode("kind", kind_);
  if (kind_ == Kind::marker) encoder.encode("number", number_).encode("name", name_);
  // The marker keys are conditional, so the encoder is a named variable; it is given up here and
  // must not be used afterwards.
  return std::move(encoder).value();
}

MarkerEndpoint MarkerEndpoint::decode(const platform::Decoder& decoder) {
  const Kind kind = decoder.decode<Kind>("kind");
  // A "number" or "name" beside a session kind is ignored, even one of the wrong type.
  if (kind != Kind::marker) return MarkerEndpoint(kind, 0, {});
  return marker(decoder.decode<std::int64_t>("number", 0), decoder.decode<std::string>("name", std::string()));
}

bool operator==(const MarkerEndpoint& a, const MarkerEndpoint& b) {
  if (a.kind_ != b.kind_) return false;
  if (a.kind_ != MarkerEndpoint::Kind::marker) return true;
  return a.number_ == b.number_ && platform::Normalization::canonicallyEqual(a.name_, b.name_);
}

}  // namespace orvin2

std::size_t std::hash<orvin2::MarkerEndpoint>::operator()(const orvin2::MarkerEndpoint& endpoint) const {
  std::size_t seed = std::hash<int>{}(static_cast<int>(endpoint.kind()));
  const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  if (endpoint.kind() == orvin2::MarkerEndpoint::Kind::marker) {
    mix(std::hash<std::int64_t>{}(endpoint.number()));
    // Names equal under canonical equivalence can differ in bytes, such as a composed and a
    // decomposed "é"; hashing the canonical key gives them one hash.
    mix(std::hash<std::string>{}(platform::Normalization::canonicalKey(endpoint.name())));
  }
  return seed;
}
