// PrintEditorRules: the print editor's rules without Qt: which range kind a draft opens on, the
// warning about a marker range, writing typed range texts into the draft, what the track column
// shows under its filter and closed folders, and how much of a shown list is selected.
//
// PrintEditorScreen holds the editor's state and calls these. Pure functions.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Orvin2PanelUI/Screens/Export/PrintDraftFields.h"
#include "Orvin2PanelUI/Screens/Export/TrackOutline.h"
#include "Orvin2Shared/Models/Export/ExportCategory.h"
#include "Orvin2Shared/Models/Export/ExportCategorySourceMode.h"
#include "Orvin2Shared/Models/Export/MarkerEndpoint.h"

namespace orvin2::PrintEditorRules {

// How the range section shows a range; the draft stores only a RangeChoice.
enum class RangeKind { time, beats, markers, selection };

// How much of what a picking list shows is selected.
enum class PickingSelection { nothingShown, noneSelected, someSelected, allSelected };

inline constexpr std::string_view kSamePointProblem =
    "The range starts and ends at the same point, so it would render nothing.";

// The kind a draft's range opens on: Markers for a marker range, Bars when either time text holds
// "|", else Time.
RangeKind seededKind(const RangeChoice& range);

// The warning about the marker range `start` to `end`, or none: both at one point, or an end that
// lies before the start ("“<end>” comes before “<start>” in this session."). The session's end lies
// after everything and its start before everything; two markers are ordered by their start times
// (`startTimes`, by marker number) when both are known and of one shape.
std::optional<std::string> rangeProblem(const std::optional<MarkerEndpoint>& start,
                                        const std::optional<MarkerEndpoint>& end,
                                        const std::map<std::int64_t, std::string>& startTimes);

// Range texts typed and not yet written, per end; none where nothing is pending.
struct PendingRange {
  std::optional<std::string> start;
  std::optional<std::string> stop;
  bool empty() const { return !start && !stop; }
};

// The range the draft holds once `pending` is written over `range`: a time range of the pending
// texts, the other end kept from a time range (else empty); none when nothing is pending or the
// draft already says exactly that.
std::optional<RangeChoice> flushedRange(const PendingRange& pending, const RangeChoice& range);

// The rows the track column shows: the outline under the filter (a search opens every folder),
// else the outline without the descendants of the folders named in `closedFolders`.
std::vector<TrackOutlineRow> visibleRows(const std::vector<TrackOutlineRow>& outline, std::string_view filter,
                                         const std::set<std::string>& closedFolders);

// The Mix source menu's entries: the source the draft follows (`followed`, from the session's
// print settings) first when the offerable routes lack it, then those routes; one none entry first
// only while the draft neither follows nor has a source of its own (`own`).
std::vector<std::optional<RouteOutput>> mixSourceOptions(const std::optional<RouteOutput>& followed,
                                                         const std::optional<RouteOutput>& own,
                                                         const std::vector<RouteOutput>& offerable);
// The entry the menu shows: the draft's own source, else the one it follows.
std::optional<std::size_t> mixSourceSelection(const std::vector<std::optional<RouteOutput>>& options,
                                              const std::optional<RouteOutput>& followed,
                                              const std::optional<RouteOutput>& own);
// What choosing `choice` stores in the draft: none for the followed source (the print keeps
// following the session), else the choice.
std::optional<RouteOutput> chosenMixSource(const std::optional<RouteOutput>& choice,
                                           const std::optional<RouteOutput>& followed);
inline constexpr std::string_view kNoMappedOutput = "No mapped output";
inline constexpr std::string_view kNoMappedOutputHelp =
    "No bus in Pro Tools' I/O Setup is mapped to an output. Pick a mix source, or prints without one are skipped.";

// How many of `shown` are in `selected`.
PickingSelection pickingSelection(const std::vector<std::string>& shown, const std::set<std::string>& selected);

// The categories whose name holds the filter (trimmed; case and diacritics ignored), in their
// order; all of them for a blank filter.
std::vector<ExportCategory> categoriesMatching(const std::vector<ExportCategory>& categories, std::string_view filter);

// The picking columns' texts.
inline constexpr std::string_view kNoCategories = "No Export categories. Add them in Settings \u25B8 Export.";
inline constexpr std::string_view kNoTracks = "No tracks in the session.";
// "No category matches “<filter>”." / "No track matches “<filter>”.", the filter as typed.
std::string noCategoryMatch(std::string_view filter);
std::string noTrackMatch(std::string_view filter);
// The Categories header's help: what ticking a category brings, by the category source mode.
std::string_view categoriesHelp(ExportCategorySourceMode mode);
inline constexpr std::string_view kSelectEverythingShown = "Select everything shown";
inline constexpr std::string_view kDeselectEverythingShown = "Deselect everything shown";

}  // namespace orvin2::PrintEditorRules
