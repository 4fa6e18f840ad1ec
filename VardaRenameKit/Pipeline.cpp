/*
 * Takes one normalised name from hit collection through the rules to the names the level asks for.
 * The rules edit the instrument and general-info lists in place, so each one sees what the one
 * before it left. The new name is built from the finished lists, the cleaned name from the
 * collected matches, which the rules are not given.
 */
#include "VardaRenameKit/Pipeline.h"

#include "VardaRenameKit/HitCollector.h"
#include "VardaRenameKit/NameBuilder.h"
#include "VardaRenameKit/PipelineRules.h"

namespace varda::rename {

Pipeline::Output Pipeline::run(std::string_view cleaned, const std::vector<std::uint8_t>& normalized,
                               ProcessingLevel level) const {
  HitCollector::Result collected = HitCollector::collect(kb_, normalized);
  Output output;
  output.normalized = normalized;
  output.cleaned = std::string(cleaned);
  output.instruments = std::move(collected.instruments);
  output.generalInfo = std::move(collected.generalInfo);

  PipelineRules::checkGeneralParticular(output.instruments, collected.categorizable, output.generalInfo);
  output.leftoverCategorizable = collected.categorizable;
  PipelineRules::checkIntersections(output.instruments, output.generalInfo);
  // Must run before checkSameGroup, whose merged hit takes over neither the option nor the range
  // of the hits it replaces.
  PipelineRules::applyStrongRule(output.instruments, output.generalInfo);
  PipelineRules::checkSameGroup(output.instruments);

  if (level == ProcessingLevel::rename) {
    auto renaming = NameBuilder::makeRenaming(output.instruments, output.generalInfo, cleaned, normalized,
                                              output.collectedCategories);
    output.name = std::move(renaming.name);
    output.isOthersOnly = renaming.othersOnly;
  }
  // Relies on the raw order of the levels, so rename gets a cleaned name too.
  if (level >= ProcessingLevel::clean) {
    output.cleanedName = NameBuilder::makeCleanedName(kb_, collected.sortedMatches, normalized);
  }
  return output;
}

}  // namespace varda::rename
