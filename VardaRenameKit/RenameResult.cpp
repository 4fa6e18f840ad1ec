/*
 * Converts a result to a keyed value and back. Both directions spell out the same eleven keys, so
 * a key changed in one must change in the other or written results no longer read back. Any
 * decoding error leaves by exception, without a partly filled result.
 */
#include "VardaRenameKit/RenameResult.h"

#include "Platform/Coding/Encoder.h"

namespace varda::rename {

RenameResult RenameResult::decode(const platform::Decoder& d) {
  RenameResult result;
  result.input = d.decode<std::string>("input");
  // Throws for an integer outside 0 to 2.
  result.level = d.decode<ProcessingLevel>("level");
  result.categories = d.decode<std::vector<std::string>>("categories");
  result.instruments = d.decode<std::vector<std::string>>("instruments");
  result.keywords = d.decode<std::vector<std::string>>("keywords");
  // A result made at classify has neither of these two names, so a missing key is normal here and
  // leaves the optional empty.
  result.cleanedName = d.decodeIfPresent<std::string>("cleanedName");
  result.name = d.decodeIfPresent<std::string>("name");
  result.confidence = d.decode<double>("confidence");
  result.categoryScores = d.decode<std::map<std::string, double>>("categoryScores");
  result.matches = d.decode<std::vector<InstrumentMatch>>("matches");
  result.isUncertain = d.decode<bool>("isUncertain");
  return result;
}

platform::Value RenameResult::encode() const {
  return platform::KeyedEncoder()
      .encode("input", input)
      .encode("level", level)
      .encode("categories", categories)
      .encode("instruments", instruments)
      .encode("keywords", keywords)
      .encodeIfPresent("cleanedName", cleanedName)
      .encodeIfPresent("name", name)
      .encode("confidence", confidence)
      .encode("categoryScores", categoryScores)
      .encode("matches", matches)
      .encode("isUncertain", isUncertain)
      .value();
}

}  // namespace varda::rename
