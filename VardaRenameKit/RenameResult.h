// RenameResult: what the track-name classifier says about one name.
//
// Made by VardaClassifier::classify; the panel's naming service takes `name` when `instruments` is
// not empty, the recognition batches and the export screen read `topCategory`. Which fields are
// filled depends on the level (see ProcessingLevel): `matches` is empty at classify, `cleanedName`
// is present from clean on, `name` only at rename.
//
// Coded with keys named like the fields; absent optionals are left out and may be missing when
// read; every other key is required. Equality compares every field (the order of `matches`
// included).
#pragma once

#include "VardaRenameKit/InstrumentMatch.h"
#include "VardaRenameKit/ProcessingLevel.h"

#include "Platform/Coding/Coding.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varda::rename {

struct RenameResult {
  std::string input;  // the raw name exactly as passed
  ProcessingLevel level = ProcessingLevel::classify;
  std::vector<std::string> categories;   // one per instrument hit, upper case, may repeat
  std::vector<std::string> instruments;  // instrument name, or the category when the hit has none
  std::vector<std::string> keywords;
  std::optional<std::string> cleanedName;
  std::optional<std::string> name;
  double confidence = 0;
  std::map<std::string, double> categoryScores;
  std::vector<InstrumentMatch> matches;
  bool isUncertain = false;

  // The category of the first instrument hit (not the best-scoring one), or none.
  std::optional<std::string> topCategory() const {
    if (categories.empty()) return std::nullopt;
    return categories.front();
  }

  friend bool operator==(const RenameResult&, const RenameResult&) = default;

  static RenameResult decode(const platform::Decoder& decoder);
  platform::Value encode() const;
};

}  // namespace varda::rename
