/*
 * Works out, from a job's data alone, the ordered list of phases the job is planned to go through.
 * Imports and organizes have separate builders that open with the same two phases and share the
 * template, preset and closing settings phases. Optional phases are added only when the data asks
 * for them, so the order of the push_back calls is the order of the plan. stripsSilence() supplies
 * one of those conditions and can also be asked directly.
 */
#include "Orvin2Shared/CoreDAW/ImportPhasePlan.h"

#include <string>
#include <string_view>

#include "Platform/Text/CaseMapping.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/Graphemes.h"
#include "Platform/Text/Normalization.h"

namespace orvin2 {

namespace {

// The category key the strip-silence step matches tracks by: "Vocals ", "vocal" and "VOCALS" all
// give "vocal", while a short word such as "bus" keeps its "s".
std::string planStripSilenceKey(std::string_view category) {
  std::string key = platform::CharacterSet::whitespaces().trim(platform::CaseMapping::lowercased(category));
  // Counts user-visible characters rather than bytes, so an accented letter counts once. "keys"
  // has four and becomes "key"; "bus" has three and is left alone. The limit also guarantees that
  // back() has an element to read.
  if (platform::Graphemes::count(key) > 3) {
    std::vector<std::string> characters = platform::Graphemes::split(key);
    // Drops a single "s" only: "bass" becomes "bas". That is harmless for matching because both
    // sides of the comparison pass through this function.
    if (characters.back() == "s") {
      characters.pop_back();
      key.clear();
      for (const std::string& character : characters) key += character;
    }
  }
  return key;
}

// An empty path counts as no template, just like an absent one.
bool planHasTemplate(const MultiTrackImportData& data) {
  return data.templatePath.has_value() && !data.templatePath->empty();
}

// The conditional phases that only a job with tracks can have.
struct PlanTrackConditions {
  bool templateData = false;
  bool templateMatching = false;
  bool presetRecall = false;
};

PlanTrackConditions planTrackConditions(const MultiTrackImportData& data) {
  // All flags stay false without tracks, which lets organizePlan() ask for the conditions before
  // its own check for tracks.
  if (data.tracks.empty()) return {};
  const bool hasTemplate = planHasTemplate(data);
  // Importing template data does not depend on the mode, but matching and preset recall each need
  // a different importMode, so at most one of those two is set.
  return {.templateData = data.importsTemplateTracks && hasTemplate,
          .templateMatching = data.importMode == ImportMode::matchTemplate && hasTemplate,
          .presetRecall = data.importMode == ImportMode::trackPreset};
}

void appendTemplateTrackPhases(std::vector<ImportPhase>& plan, const PlanTrackConditions& conditions) {
  if (conditions.templateMatching) plan.push_back(ImportPhase::matchingTemplateTracks);
  if (conditions.presetRecall) plan.push_back(ImportPhase::recallingTrackPresets);
}

// The settings every job with tracks ends with, import and organize alike.
void appendCommonTail(std::vector<ImportPhase>& plan, const MultiTrackImportData& data) {
  if (data.routing) plan.push_back(ImportPhase::routing);
  if (data.trackHeight.has_value()) plan.push_back(ImportPhase::applyingTrackHeight);
  // Having parameters is not enough: some track's type must match one of their categories, or the
  // phase is left out.
  if (stripsSilence(data)) plan.push_back(ImportPhase::strippingSilence);
  if (data.sessionMeter.has_value()) plan.push_back(ImportPhase::settingSessionMeter);
  if (data.sessionTempoBPM.has_value()) plan.push_back(ImportPhase::settingSessionTempo);
}

std::vector<ImportPhase> importPlan(const MultiTrackImportData& data) {
  std::vector<ImportPhase> plan{ImportPhase::preparingSession, ImportPhase::connecting};
  // A job without tracks stops at two phases, even if a session meter or tempo is set.
  if (data.tracks.empty()) return plan;
  const PlanTrackConditions conditions = planTrackConditions(data);
  if (conditions.templateData) plan.push_back(ImportPhase::importingTemplateData);
  plan.push_back(ImportPhase::processingAudio);
  plan.push_back(ImportPhase::importingTracks);
  appendTemplateTrackPhases(plan, conditions);
  appendCommonTail(plan, data);
  return plan;
}

std::vector<ImportPhase> organizePlan(const MultiTrackImportData& data) {
  std::vector<ImportPhase> plan{ImportPhase::preparingSession, ImportPhase::connecting};
  const PlanTrackConditions conditions = planTrackConditions(data);
  if (conditions.templateData) plan.push_back(ImportPhase::importingTemplateData);
  // Deleting needs no tracks of the job: an organize may only remove tracks.
  if (!data.tracksToDelete.empty()) plan.push_back(ImportPhase::deletingRemovedTracks);
  // Must come after the deletion phase. With only tracks to delete, the plan is preparingSession,
  // connecting, deletingRemovedTracks.
  if (data.tracks.empty()) return plan;
  if (!data.stereoPairs.empty()) plan.push_back(ImportPhase::combiningStereoPairs);
  plan.push_back(ImportPhase::organizingTracks);
  appendTemplateTrackPhases(plan, conditions);
  // Folder placement needs both flags; with routing alone, the plan still gets the routing phase
  // from the common tail.
  if (data.routing && data.moveTracks) plan.push_back(ImportPhase::placingInFolders);
  plan.push_back(ImportPhase::orderingTracks);
  appendCommonTail(plan, data);
  return plan;
}

}  // namespace

std::vector<ImportPhase> importPhasePlan(const MultiTrackImportData& data, bool isOrganize) {
  return isOrganize ? organizePlan(data) : importPlan(data);
}

bool stripsSilence(const MultiTrackImportData& data) {
  if (data.stripSilenceParams.empty()) return false;
  // The category keys are prepared once, ahead of the loops, instead of being normalized again for
  // every track.
  std::vector<std::string> categoryKeys;
  categoryKeys.reserve(data.stripSilenceParams.size());
  for (const auto& [category, params] : data.stripSilenceParams) categoryKeys.push_back(planStripSilenceKey(category));
  for (const Instrument& track : data.tracks) {
    const std::string trackKey = planStripSilenceKey(track.type);
    for (const std::string& categoryKey : categoryKeys) {
      // Canonical equality lets a precomposed "é" match an "e" followed by a combining accent. A
      // "Drums" category and a "drum" track both reduce to "drum" and match here; the first match
      // settles the answer.
      if (platform::Normalization::canonicallyEqual(trackKey, categoryKey)) return true;
    }
  }
  return false;
}

}  // namespace orvin2
