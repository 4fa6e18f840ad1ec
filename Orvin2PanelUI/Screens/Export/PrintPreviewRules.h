// PrintPreviewRules: the print preview's pure rules, apart from the controller that drives Pro
// Tools: the bar's time readout and progress, which edits of a print change what its preview plays,
// where a print's preview window starts, the transport's state read in either spelling, the tracks a
// preview hears for its clip map and the key that map is cached under, and the session times of a
// marker range.
//
// PrintPreviewController and PrintPreviewBarView's tests use them. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2Shared/Models/Export/MarkerOption.h"
#include "Orvin2Shared/Models/Export/Print.h"
#include "VardaProToolsKit/Models/PTSLTransportState.h"
#include "VardaProToolsKit/Models/SessionTrackImport.h"
#include "VardaProToolsKit/Models/Track.h"

namespace orvin2 {

class PrintPreviewRules final {
 public:
  PrintPreviewRules() = delete;

  // Seconds as "m:ss", rounded to the whole second (halves away from zero); minutes are not folded
  // into hours (75:03). Negative, infinite or not-a-number seconds read "0:00".
  static std::string clock(double seconds);
  // The bar's readout: "elapsed / length" with the elapsed time capped at the length, or the elapsed
  // time alone while the length is unknown (0).
  static std::string timeReadout(double elapsed, double length);
  // How far the playhead is, 0 … 1; 0 while the length is unknown.
  static double progress(double elapsed, double length);

  // A print plays from the session start unless it has no marker range and both its own times.
  static bool playsFromSessionStart(const Print& print);
  // Whether an edit changes what the print's preview plays: its solo or mute mode, its tracks' names
  // in order, its own times or its marker range. A name, format or favourite does not.
  static bool previewInputsDiffer(const Print& before, const Print& after);

  // The transport's state, a "TState_…" token read as the "TS_…" state it spells.
  static varda::protools::PTSLTransportState normalised(const varda::protools::PTSLTransportState& state);
  // Playing, recording or playing at half speed.
  static bool isRolling(const varda::protools::PTSLTransportState& state);
  // The state for the log: "stopped", "playing", … or the token itself ("unreadable body" for none).
  static std::string describe(const varda::protools::PTSLTransportState& state);

  // `names` and, after each folder's name, its member tracks' names (nested folders depth first),
  // every name once by its normalised form (format tag stripped, lower case).
  static std::vector<std::string> expandingFolders(const std::vector<std::string>& names,
                                                   const std::vector<varda::protools::Track>& session);
  // The arrangement's tracks with clips whose normalised name is (`wanted`) or is not (`otherThan`)
  // among `names`, in arrangement order.
  static std::vector<varda::protools::SessionTrackImport> tracksNamed(
      const std::vector<varda::protools::SessionTrackImport>& arrangement, const std::vector<std::string>& names,
      bool wanted);
  // The clip map's cache key: `prefix` ("heard:", "solo:" or "mute:") and the normalised names,
  // sorted, joined with "|".
  static std::string clipMapKey(std::string_view prefix, const std::vector<std::string>& names);

  // A marker range's start and end as session times: each marker found as the print editor finds
  // it (resolveMarkerEndpoint: by its number, else by the one marker of its name), at its start
  // time; the session's start as "0"; the session's end, or a marker not found, as none.
  struct ResolvedRange {
    std::optional<std::string> start;
    std::optional<std::string> stop;
  };
  static ResolvedRange resolve(const MarkerRange& range, const std::vector<MarkerOption>& markers,
                               const std::map<std::int64_t, std::string>& startTimes);
};

}  // namespace orvin2
