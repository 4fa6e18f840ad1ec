/*
 * Reads, writes, compares and hashes one instrument word, with equality and hash both resting on
 * the canonical form of `id`.
 */
#include "Orvin2Shared/Models/Import/InstrumentType.h"

#include "Platform/Coding/Encoder.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

InstrumentType InstrumentType::decode(const platform::Decoder& decoder) {
  decoder.container();
  InstrumentType instrument;
  instrument.id = decoder.decode<std::string>("id");
  // Needs `id` read first, as it is the fallback: {"id": "kick"} gives the name "kick".
  instrument.name = decoder.decode("name", instrument.id);
  instrument.isCustom = decoder.decode("isCustom", false);
  return instrument;
}

platform::Value InstrumentType::encode() const {
  return platform::KeyedEncoder().encode("id", id).encode("name", name).encode("isCustom", isCustom).value();
}

bool operator==(const InstrumentType& a, const InstrumentType& b) {
  // Identical bytes settle it without normalizing.
  return a.id == b.id || platform::Normalization::canonicallyEqual(a.id, b.id);
}

}  // namespace orvin2

std::size_t std::hash<orvin2::InstrumentType>::operator()(const orvin2::InstrumentType& instrument) const {
  // Ids spelled "é" as one code point or as "e" plus an accent must land in the same bucket.
  return std::hash<std::string>{}(platform::Normalization::canonicalKey(instrument.id));
}
