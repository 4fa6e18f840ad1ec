/*
 * Converts an instrument match to and from its keyed form. Both directions must use the same keys,
 * or a written match could not be read back.
 */
#include "VardaRenameKit/InstrumentMatch.h"

#include "Platform/Coding/Encoder.h"

namespace varda::rename {

InstrumentMatch InstrumentMatch::decode(const platform::Decoder& d) {
  InstrumentMatch match;
  match.category = d.decode<std::string>("category");
  // The one optional key, matching `encodeIfPresent` below; the other fields are read with plain
  // `decode`.
  match.instrument = d.decodeIfPresent<std::string>("instrument");
  match.keyword = d.decode<std::string>("keyword");
  match.matchedText = d.decode<std::string>("matchedText");
  match.range = d.decode<std::vector<std::int64_t>>("range");
  match.confidence = d.decode<double>("confidence");
  return match;
}

platform::Value InstrumentMatch::encode() const {
  return platform::KeyedEncoder()
      .encode("category", category)
      .encodeIfPresent("instrument", instrument)
      .encode("keyword", keyword)
      .encode("matchedText", matchedText)
      .encode("range", range)
      .encode("confidence", confidence)
      .value();
}

}  // namespace varda::rename
