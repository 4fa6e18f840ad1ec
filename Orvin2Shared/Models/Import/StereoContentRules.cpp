/*
 * Reads and writes the four conversion rules and tells whether single files need converting at
 * all. Reading takes each action on its own, so one bad entry leaves the others intact, and
 * applies the retired switch last.
 */
#include "Orvin2Shared/Models/Import/StereoContentRules.h"

#include <string>
#include <string_view>

#include "Platform/Coding/Encoder.h"

namespace orvin2 {
namespace {

// The action stored under `key`, or `fallback` when there is none that reads.
StereoContentAction actionOr(const platform::Decoder& decoder, std::string_view key, StereoContentAction fallback) {
  // dictionaryIf() is dereferenced untested, so the caller must have called container() first,
  // which fails for anything but a keyed object.
  const platform::Value* stored = decoder.value().dictionaryIf()->find(key);
  if (stored == nullptr) return fallback;
  const std::string* text = stored->stringIf();
  if (text == nullptr) return fallback;
  return platform::fromRawValue<StereoContentAction>(*text).value_or(fallback);
}

}  // namespace

bool StereoContentRules::canConvert() const {
  return monoContent != StereoContentAction::noConversion || hardLeft != StereoContentAction::noConversion ||
         hardRight != StereoContentAction::noConversion;
}

StereoContentRules StereoContentRules::decode(const platform::Decoder& decoder) {
  decoder.container();
  const StereoContentRules defaults;
  StereoContentRules rules;
  rules.monoContent = actionOr(decoder, "monoContent", defaults.monoContent);
  rules.hardLeft = actionOr(decoder, "hardLeft", defaults.hardLeft);
  rules.hardRight = actionOr(decoder, "hardRight", defaults.hardRight);
  rules.splitStereoContent = actionOr(decoder, "splitStereoContent", defaults.splitStereoContent);
  // Earlier versions had one switch for all file conversions instead of a "no conversion" action.
  const platform::Value* isActive = decoder.value().dictionaryIf()->find("isActive");
  // Runs after the actions are read, because it overrides them: a stored hardLeft of "monoSum"
  // with isActive false ends as noConversion, while splitStereoContent keeps what was read. The
  // null tests come first, and the last `*` reads the flag itself, not the pointer to it.
  if (isActive != nullptr && isActive->boolIf() != nullptr && !*isActive->boolIf()) {
    rules.monoContent = rules.hardLeft = rules.hardRight = StereoContentAction::noConversion;
  }
  return rules;
}

platform::Value StereoContentRules::encode() const {
  return platform::KeyedEncoder()
      .encode("monoContent", monoContent)
      .encode("hardLeft", hardLeft)
      .encode("hardRight", hardRight)
      .encode("splitStereoContent", splitStereoContent)
      .value();
}

}  // namespace orvin2
