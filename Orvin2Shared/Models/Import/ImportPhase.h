// ImportPhase: the phases an import or organize job of the helper passes through, from preparing
// the session to setting its tempo.
//
// Before a job starts the helper plans which phases it will run, in which order; while it runs each
// stage names the phase it enters, and the panel shows the plan as the job's checklist, each row
// titled with the phase's title. The raw value (exactly the case name) is the phase's name on the
// wire to the panel and in the phase journal: the panel reads names back with
// fromRawValue<ImportPhase>, case-sensitively and without trimming, and drops names it does not
// know. The cases are declared in their canonical order, which is allCases<ImportPhase>(); a plan
// has an order of its own.
#pragma once

#include <string_view>

#include "Platform/Coding/RawValueEnumeration.h"

namespace orvin2 {

enum class ImportPhase {
  preparingSession,
  connecting,
  importingTemplateData,
  processingAudio,
  deletingRemovedTracks,
  combiningStereoPairs,
  organizingTracks,
  placingInFolders,
  orderingTracks,
  importingTracks,
  matchingTemplateTracks,
  recallingTrackPresets,
  routing,
  applyingTrackHeight,
  strippingSilence,
  settingSessionMeter,
  settingSessionTempo,
};

inline constexpr platform::RawValueTable<ImportPhase, 17> kImportPhaseCases{
    "ImportPhase",
    {{{ImportPhase::preparingSession, "preparingSession"},
      {ImportPhase::connecting, "connecting"},
      {ImportPhase::importingTemplateData, "importingTemplateData"},
      {ImportPhase::processingAudio, "processingAudio"},
      {ImportPhase::deletingRemovedTracks, "deletingRemovedTracks"},
      {ImportPhase::combiningStereoPairs, "combiningStereoPairs"},
      {ImportPhase::organizingTracks, "organizingTracks"},
      {ImportPhase::placingInFolders, "placingInFolders"},
      {ImportPhase::orderingTracks, "orderingTracks"},
      {ImportPhase::importingTracks, "importingTracks"},
      {ImportPhase::matchingTemplateTracks, "matchingTemplateTracks"},
      {ImportPhase::recallingTrackPresets, "recallingTrackPresets"},
      {ImportPhase::routing, "routing"},
      {ImportPhase::applyingTrackHeight, "applyingTrackHeight"},
      {ImportPhase::strippingSilence, "strippingSilence"},
      {ImportPhase::settingSessionMeter, "settingSessionMeter"},
      {ImportPhase::settingSessionTempo, "settingSessionTempo"}}}};
constexpr const auto& rawValueTable(ImportPhase) { return kImportPhaseCases; }

// The text the panel shows for the phase ("Connecting to Pro Tools", "Merging stereo pairs").
std::string_view title(ImportPhase phase);

// The phase's share of a job's overall progress, relative to the other phases of the plan
// (ImportProgress::fraction): long, track-by-track phases such as importing tracks weigh more than
// quick settings. Always above 0.
int progressWeight(ImportPhase phase);

}  // namespace orvin2
