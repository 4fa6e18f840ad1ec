// PanelRuleDecodingError<Rule>: the corrupted-data decoding error of a record whose own build rule
// broke while it was being decoded, carrying the rule's error as its underlying error.
//
// Thrown by PanelDaemonPackaging::decode (Rule = PanelBuildMetadataError) and by the build
// manifest's decoding (Rule = PanelIdentityValidationError). It is a platform::DecodingError of
// kind dataCorrupted, so ordinary callers catch it as any decoding failure; callers that care why
// catch this type and read underlying().
#pragma once

#include <string>
#include <utility>

#include "Platform/Coding/CodingError.h"

namespace varda::panelkit {

template <class Rule>
class PanelRuleDecodingError : public platform::DecodingError {
 public:
  PanelRuleDecodingError(platform::CodingPath path, std::string description, Rule underlying)
      : platform::DecodingError(Kind::dataCorrupted, std::move(path), std::move(description)),
        underlying_(std::move(underlying)) {}

  const Rule& underlying() const { return underlying_; }

 private:
  Rule underlying_;
};

}  // namespace varda::panelkit
