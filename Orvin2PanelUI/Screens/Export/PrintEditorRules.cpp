/*
 * Decides what the print editor shows and stores, from values passed in and without keeping any
 * state. One group of functions handles the range: the kind it opens on, the warning for a marker
 * pair and the merging of typed texts. The others work out the visible track rows, how much of a
 * list is picked, the Mix source menu and the category filter. The Mix source functions belong
 * together, since mixSourceSelection() searches the list that mixSourceOptions() built.
 */
#include "Orvin2PanelUI/Screens/Export/PrintEditorRules.h"

#include <algorithm>

#include "Orvin2Shared/Models/Export/TimeStringOrder.h"
#include "Platform/Text/CharacterSet.h"
#include "Platform/Text/LocalizedOrder.h"

namespace orvin2::PrintEditorRules {
namespace {

using Kind = MarkerEndpoint::Kind;

std::string comesBefore(const MarkerEndpoint& start, const MarkerEndpoint& end) {
  return "\u201C" + end.displayName() + "\u201D comes before \u201C" + start.displayName() + "\u201D in this session.";
}

// Markers are looked up by number. A marker without a known start time counts as not reversed, so
// missing data gives no warning.
bool markersReversed(const MarkerEndpoint& start, const MarkerEndpoint& end,
                     const std::map<std::int64_t, std::string>& startTimes) {
  const auto startTime = startTimes.find(start.number());
  const auto endTime = startTimes.find(end.number());
  if (startTime == startTimes.end() || endTime == startTimes.end()) return false;
  return TimeStringOrder::isReversed(startTime->second, endTime->second);
}

}  // namespace

// RangeKind::selection is not a possible result: a range read from the timeline selection is
// stored as plain time texts, so it reopens as time or beats. For example "5|1" to "9|1" gives
// beats, while a draft without a range gives time.
RangeKind seededKind(const RangeChoice& range) {
  if (std::holds_alternative<MarkerRange>(range.value)) return RangeKind::markers;
  if (const auto* time = std::get_if<RangeChoice::Time>(&range.value)) {
    const auto& blank = platform::CharacterSet::whitespacesAndNewlines();
    if (blank.trim(time->start).find('|') != std::string::npos || blank.trim(time->stop).find('|') != std::string::npos) {
      return RangeKind::beats;
    }
  }
  return RangeKind::time;
}

std::optional<std::string> rangeProblem(const std::optional<MarkerEndpoint>& start,
                                        const std::optional<MarkerEndpoint>& end,
                                        const std::map<std::int64_t, std::string>& startTimes) {
  if (!start || !end) return std::nullopt;
  // Two endpoints of one kind are the same point unless they are markers; markers must agree in
  // both number and name. This test runs first, so the session tests below can't report the
  // session's start as coming before itself.
  const bool samePoint = start->kind() == end->kind() &&
                         (start->kind() != Kind::marker ||
                          (start->number() == end->number() && start->name() == end->name()));
  if (samePoint) return std::string(kSamePointProblem);
  // Nothing lies after the session's end, nor before its start.
  if (start->kind() == Kind::sessionEnd || end->kind() == Kind::sessionStart) return comesBefore(*start, *end);
  // A range from the session's start or to its end is in order whatever the other end is, so no
  // start times are needed.
  if (start->kind() == Kind::sessionStart || end->kind() == Kind::sessionEnd) return std::nullopt;
  if (markersReversed(*start, *end, startTimes)) return comesBefore(*start, *end);
  return std::nullopt;
}

// Typing only the start "5|1" over the time range "1|1" to "9|1" gives "5|1" to "9|1". Over a
// marker range the same text gives "5|1" to an empty stop, since marker ends have no text to keep.
std::optional<RangeChoice> flushedRange(const PendingRange& pending, const RangeChoice& range) {
  if (pending.empty()) return std::nullopt;
  const auto* time = std::get_if<RangeChoice::Time>(&range.value);
  std::string start = pending.start ? *pending.start : (time ? time->start : std::string());
  std::string stop = pending.stop ? *pending.stop : (time ? time->stop : std::string());
  if (time && time->start == start && time->stop == stop) return std::nullopt;
  return RangeChoice::time(std::move(start), std::move(stop));
}

std::vector<TrackOutlineRow> visibleRows(const std::vector<TrackOutlineRow>& outline, std::string_view filter,
                                         const std::set<std::string>& closedFolders) {
  auto rows = outlineMatching(outline, filter);
  const bool filtering = !platform::CharacterSet::whitespacesAndNewlines().trim(filter).empty();
  // With a filter typed, closed folders are ignored, so a match inside a closed folder still
  // shows.
  if (filtering || closedFolders.empty()) return rows;
  // Names are collected over the full list before anything is erased, so the result does not
  // depend on row order. A closed folder's own row stays unless it lies inside another closed one.
  std::set<std::string> hidden;
  for (const auto& row : rows) {
    if (closedFolders.contains(row.track.name)) hidden.insert(row.descendants.begin(), row.descendants.end());
  }
  std::erase_if(rows, [&](const TrackOutlineRow& row) { return hidden.contains(row.track.name); });
  return rows;
}

// Names in `selected` that are not shown do not count: with A, B and C shown and A, C and Z
// selected, two of three are picked, which is someSelected.
PickingSelection pickingSelection(const std::vector<std::string>& shown, const std::set<std::string>& selected) {
  if (shown.empty()) return PickingSelection::nothingShown;
  const auto picked = std::count_if(shown.begin(), shown.end(), [&](const std::string& name) { return selected.contains(name); });
  if (picked == 0) return PickingSelection::noneSelected;
  return picked == static_cast<std::ptrdiff_t>(shown.size()) ? PickingSelection::allSelected : PickingSelection::someSelected;
}

// With A followed and B and C offerable, the entries are A, B, C. With nothing followed and B as
// the draft's own source, they are B, C without a none entry.
std::vector<std::optional<RouteOutput>> mixSourceOptions(const std::optional<RouteOutput>& followed,
                                                         const std::optional<RouteOutput>& own,
                                                         const std::vector<RouteOutput>& offerable) {
  std::vector<std::optional<RouteOutput>> options;
  if (!followed && !own) options.emplace_back(std::nullopt);
  if (followed && std::find(offerable.begin(), offerable.end(), *followed) == offerable.end()) {
    options.emplace_back(followed);
  }
  options.insert(options.end(), offerable.begin(), offerable.end());
  return options;
}

std::optional<std::size_t> mixSourceSelection(const std::vector<std::optional<RouteOutput>>& options,
                                              const std::optional<RouteOutput>& followed,
                                              const std::optional<RouteOutput>& own) {
  // With neither source set, `shown` is empty and matches the none entry that mixSourceOptions()
  // puts first. A source missing from the options gives no index.
  const auto& shown = own ? own : followed;
  const auto found = std::find(options.begin(), options.end(), shown);
  if (found == options.end()) return std::nullopt;
  return static_cast<std::size_t>(found - options.begin());
}

std::optional<RouteOutput> chosenMixSource(const std::optional<RouteOutput>& choice,
                                           const std::optional<RouteOutput>& followed) {
  // Storing the followed source itself would pin the print to it, and a later change in the
  // session's settings would no longer reach the draft.
  return choice == followed ? std::nullopt : choice;
}

std::vector<ExportCategory> categoriesMatching(const std::vector<ExportCategory>& categories, std::string_view filter) {
  const auto trimmed = platform::CharacterSet::whitespacesAndNewlines().trim(filter);
  if (trimmed.empty()) return categories;
  const auto& order = platform::LocalizedOrder::shared();
  std::vector<ExportCategory> kept;
  for (const auto& category : categories) {
    if (order.contains(category.categoryName, trimmed)) kept.push_back(category);
  }
  return kept;
}

std::string noCategoryMatch(std::string_view filter) {
  return "No category matches \u201c" + std::string(filter) + "\u201d.";
}

std::string noTrackMatch(std::string_view filter) { return "No track matches \u201c" + std::string(filter) + "\u201d."; }

std::string_view categoriesHelp(ExportCategorySourceMode mode) {
  if (mode == ExportCategorySourceMode::folders) return "Each one adds its routing folders to the tracks beside it.";
  return "Each one adds the tracks on its bus. The print captures the topmost one\u2019s bus \u2014 your own Mix source, "
         "if set, wins.";
}

}  // namespace orvin2::PrintEditorRules
