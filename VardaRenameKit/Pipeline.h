// Pipeline: turns one normalised track name into hits and, by level, a cleaned and a new name.
//
// The classifier facade runs it once per name: hit collection (HitCollector), then the rules
// (PipelineRules: general against particular, intersections, the strong rule, same group), then
// the names (NameBuilder) the level asks for. The pipeline holds only its knowledge base; every run
// works on its own data, so one pipeline serves any number of threads at once.
#pragma once

#include "VardaRenameKit/Hit.h"
#include "VardaRenameKit/KnowledgeBase.h"
#include "VardaRenameKit/ProcessingLevel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varda::rename {

class Pipeline {
 public:
  struct Output {
    std::vector<HitRef> instruments;  // after all rules
    std::vector<HitRef> generalInfo;  // after all rules, with the hits the rules moved there
    // The categorizable list as the general/particular rule leaves it: always empty, since that
    // rule moves every categorizable hit elsewhere.
    std::vector<HitRef> leftoverCategorizable;
    std::vector<std::uint8_t> normalized;
    std::string cleaned;
    std::string cleanedName;                       // empty at classify
    std::vector<std::string> collectedCategories;  // empty below rename
    std::string name;                              // empty below rename
    bool isOthersOnly = false;
  };

  explicit Pipeline(KnowledgeBase kb) : kb_(std::move(kb)) {}

  // Never fails; an empty name gives empty lists.
  Output run(std::string_view cleaned, const std::vector<std::uint8_t>& normalized, ProcessingLevel level) const;

  const KnowledgeBase& knowledgeBase() const { return kb_; }

 private:
  KnowledgeBase kb_;
};

}  // namespace varda::rename
