/*
 * Gives each import phase its display title and its weight in the overall progress, through two
 * separate switches that both need an entry when a phase is added.
 */
#include "Orvin2Shared/Models/Import/ImportPhase.h"

namespace orvin2 {

std::string_view title(ImportPhase phase) {
  // Without a default branch, compilers can warn about a phase that has no title. The views point
  // at string literals and so stay valid for the whole run.
  switch (phase) {
    case ImportPhase::preparingSession: return "Preparing session";
    case ImportPhase::connecting: return "Connecting to Pro Tools";
    case ImportPhase::importingTemplateData: return "Importing template data";
    case ImportPhase::processingAudio: return "Processing audio";
    case ImportPhase::deletingRemovedTracks: return "Deleting removed tracks";
    case ImportPhase::combiningStereoPairs: return "Merging stereo pairs";
    case ImportPhase::organizingTracks: return "Organizing tracks";
    case ImportPhase::placingInFolders: return "Placing tracks in folders";
    case ImportPhase::orderingTracks: return "Ordering tracks";
    case ImportPhase::importingTracks: return "Importing tracks";
    case ImportPhase::matchingTemplateTracks: return "Matching template tracks";
    case ImportPhase::recallingTrackPresets: return "Recalling track presets";
    case ImportPhase::routing: return "Routing tracks";
    case ImportPhase::applyingTrackHeight: return "Applying track height";
    case ImportPhase::strippingSilence: return "Stripping silence";
    case ImportPhase::settingSessionMeter: return "Setting time signature";
    case ImportPhase::settingSessionTempo: return "Setting session tempo";
  }
  // Reached only by a value outside the declared phases, which gets an empty title.
  return {};
}

// Weights matter only relative to the plan they are summed in: for connecting, processingAudio and
// importingTracks the total is 2 + 10 + 40 = 52, so importing tracks makes up 40/52, about 77
// percent.
int progressWeight(ImportPhase phase) {
  switch (phase) {
    case ImportPhase::preparingSession: return 10;
    case ImportPhase::connecting: return 2;
    case ImportPhase::importingTemplateData: return 5;
    case ImportPhase::processingAudio: return 10;
    case ImportPhase::deletingRemovedTracks: return 3;
    case ImportPhase::combiningStereoPairs: return 8;
    case ImportPhase::organizingTracks: return 30;
    case ImportPhase::placingInFolders: return 10;
    case ImportPhase::orderingTracks: return 5;
    case ImportPhase::importingTracks: return 40;
    case ImportPhase::matchingTemplateTracks: return 20;
    case ImportPhase::recallingTrackPresets: return 20;
    case ImportPhase::routing: return 15;
    case ImportPhase::applyingTrackHeight: return 3;
    case ImportPhase::strippingSilence: return 8;
    case ImportPhase::settingSessionMeter: return 3;
    case ImportPhase::settingSessionTempo: return 3;
  }
  // A value outside the declared phases adds nothing to either sum in ImportProgress::fraction.
  return 0;
}

}  // namespace orvin2
