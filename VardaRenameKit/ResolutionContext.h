// ResolutionContext: what the classifier tells an optional model resolver about a name in which it
// found no instrument.
//
// Built by VardaClassifier::classify just before it calls the resolver; read-only afterwards.
#pragma once

#include <string>
#include <vector>

namespace varda::rename {

struct ResolutionContext {
  std::string cleanedName;                       // the normaliser's cleaned text, upper-cased
  std::vector<std::string> candidateCategories;  // distinct categories of leftover categorizable hits
  std::vector<std::string> generalInfoKeywords;  // keyword of each general-info hit, in order
};

}  // namespace varda::rename
