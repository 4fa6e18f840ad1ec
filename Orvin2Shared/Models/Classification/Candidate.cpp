/*
 * Converts one label and its confidence to and from a keyed value.
 */
#include "Orvin2Shared/Models/Classification/Candidate.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

Candidate Candidate::decode(const platform::Decoder& decoder) {
  decoder.container();
  // Filled by position, so this order must follow the field declarations.
  return Candidate{decoder.decode<std::string>("label"), decoder.decode<double>("confidence")};
}

platform::Value Candidate::encode() const {
  return platform::KeyedEncoder().encode("label", label).encode("confidence", confidence).value();
}

}  // namespace orvin2
