// ProToolsTemplateSwaps: finishes a job's tracks from material the user prepared in the
// workstation: in match-template mode each track is put onto a copy of its template track
// (ProToolsTemplateTrackMatcher), in track-preset mode each track's preset is recalled onto it
// (ProToolsTrackPresetRecall).
//
// The import and organize runs call both once, after all the job's tracks are imported and named,
// template matching first; only one list is non-empty in a job. Each runs as a phase of the job's
// progress plan ("matchingTemplateTracks", "recallingTrackPresets"), never throws, appends what went
// wrong to the job's warnings and returns the names of the tracks it finished, which the routing
// pass then leaves alone (their I/O now comes from the template or the preset).
//
// Presets: the swaps are grouped by preset (presets in order of first appearance, each with its
// tracks in swap order) and each preset is recalled onto all its tracks at once. A failed recall is
// tried once more after the workstation's notices are closed, 800 ms and a settle wait of at most
// 3000 ms; a second failure leaves a warning and the tracks are routed to their buses instead.
// After every preset the notices the workstation left up are closed and reported.
//
// Cancellation: once the job is stopped nothing more is driven: no further template, preset or
// second attempt. Both return what was finished so far without a warning for what was not tried,
// and the run then ends as cancelled.
//
// Threads: made per job on the job's thread over the job's context, whose collaborators must
// outlive it. Each recall and each template's gestures take the workstation gate themselves.
#pragma once

#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "Orvin2Shared/CoreDAW/ImportProgressReporter.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/ProToolsJobContext.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplatePresetSwap.h"
#include "Orvin2PanelDaemon/CoreDAW/ProTools/TemplateTrackMatch.h"

namespace orvin2 {

class ProToolsTemplateSwaps {
 public:
  // The pause before a failed recall's second attempt, and the settle wait after it.
  static constexpr int kRetryPauseMs = 800;
  static constexpr int kRetrySettleMs = 3000;
  static constexpr int kRecallAttempts = 2;

  // One preset and the tracks it is recalled onto.
  struct PresetGroup {
    std::string preset;
    std::vector<std::string> tracks;
    friend bool operator==(const PresetGroup&, const PresetGroup&) = default;
  };

  // The context's collaborators must outlive the object.
  explicit ProToolsTemplateSwaps(ProToolsJobContext context);

  // Puts each match's track onto a copy of its template track; the tracks moved.
  std::set<std::string> matchTemplateTracks(const std::vector<TemplateTrackMatch>& matches,
                                            const ImportProgressReporter& reporter, std::vector<std::string>& warnings,
                                            std::stop_token stop = {}) const;

  // Recalls each swap's preset onto its track, looking the preset files up in `presetsFolder`
  // (the job's folder, else the Track Presets folder's "Avid"); the tracks recalled.
  std::set<std::string> applyTemplatePresetSwaps(const std::vector<TemplatePresetSwap>& swaps,
                                                 const std::optional<std::string>& presetsFolder,
                                                 const ImportProgressReporter& reporter,
                                                 std::vector<std::string>& warnings, std::stop_token stop = {}) const;

  // The swaps grouped by preset, presets in order of first appearance, tracks in swap order
  // (repeats kept).
  static std::vector<PresetGroup> presetGroups(const std::vector<TemplatePresetSwap>& swaps);

  // The warning for a preset whose recall failed twice.
  static std::string recallFailedWarning(const PresetGroup& group);
  // The warning for a notice the workstation raised while a preset was recalled.
  static std::string noticeWarning(const std::string& title, const std::string& preset);

 private:
  ProToolsJobContext context_;
};

}  // namespace orvin2
