/*
 * Converts a classification verdict to and from its keyed stored form. Both directions spell the
 * same seven keys, so a key changed on one side alone stops stored verdicts from reading back.
 */
#include "Orvin2Shared/Models/Classification/AudioClassification.h"

#include "Platform/Coding/Encoder.h"

namespace orvin2 {

// The first failing key in this order decides which error the caller gets.
AudioClassification AudioClassification::decode(const platform::Decoder& decoder) {
  decoder.container();
  AudioClassification verdict;
  verdict.label = decoder.decode<std::string>("label");
  verdict.confidence = decoder.decode<double>("confidence");
  verdict.candidates = decoder.decode<std::vector<Candidate>>("candidates");
  verdict.isConfident = decoder.decode<bool>("isConfident");
  verdict.namingCategory = decoder.decodeIfPresent<std::string>("namingCategory");
  // An absent list becomes an empty one here and is written back as empty, so that difference is
  // lost.
  verdict.instruments = decoder.decode("instruments", std::vector<std::string>());
  verdict.fileName = decoder.decodeIfPresent<std::string>("fileName");
  return verdict;
}

platform::Value AudioClassification::encode() const {
  return platform::KeyedEncoder()
      .encode("label", label)
      .encode("confidence", confidence)
      .encode("candidates", candidates)
      .encode("isConfident", isConfident)
      .encodeIfPresent("namingCategory", namingCategory)
      .encode("instruments", instruments)
      .encodeIfPresent("fileName", fileName)
      .value();
}

}  // namespace orvin2
