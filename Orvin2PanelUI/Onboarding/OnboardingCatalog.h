// OnboardingCatalog: the five blocks of the walkthrough, fixed at build time, with every step's
// texts, anchors, gates, clips and flags, in walk order, and the presenter clips of the finale and
// of the prompts that offer the next block.
//
// The onboarding state scans `blocks()` in this order to decide whether any block is still
// incomplete and looks chained and offered blocks up by id; the hub lists the three flow blocks.
// Built once, on first use (thread-safe); read-only afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Onboarding/OnboardingStep.h"

namespace orvin2 {

class OnboardingCatalog final {
 public:
  OnboardingCatalog() = delete;

  static const OnboardingBlock& importFlow();
  static const OnboardingBlock& organizeFlow();
  static const OnboardingBlock& exportFlow();
  static const OnboardingBlock& importSettings();
  static const OnboardingBlock& exportSettings();

  // Import, organize, export, import settings, export settings.
  static const std::vector<OnboardingBlock>& blocks();
  // The block of exactly this id (case-sensitive), or null.
  static const OnboardingBlock* block(std::string_view id);
  // The three flows the hub offers: import, organize and export.
  static bool isFlow(std::string_view blockID);

  // The presenter clip of the finale's circle.
  static constexpr std::string_view kFinaleClip = "onb-finale";
  // The presenter clip of the prompt to go on into the block `blockID`: "onb-continue-<id>".
  static std::string continuePromptClip(std::string_view blockID);
  // Every presenter clip the walkthrough names, once each, in walk order: each step's, the
  // finale's and the prompt's of every block that another block offers next.
  static std::vector<std::string> clipNames();
};

}  // namespace orvin2
