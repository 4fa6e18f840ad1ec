/*
 * Converts between a stored print and the editor's flat draft. draftFromPrint reads a print into a
 * draft; printFromDraft builds a new Print from the draft plus what the caller has already
 * decided: tracks, categories, name and favourite state.
 */
#include "Orvin2PanelUI/Screens/Export/PrintDraftRules.h"

#include "Platform/Text/CharacterSet.h"

namespace orvin2 {

MultipleAudioFormat defaultAudioFormat() { return MultipleAudioFormat{}; }

PrintLayout layoutOf(const Format& format) {
  if (format.channel == Channel::mono) return format.individualTracks ? PrintLayout::individualMono : PrintLayout::mono;
  return format.individualTracks ? PrintLayout::individualInterleaved : PrintLayout::interleaved;
}

Format formatOf(PrintLayout layout, Mode mode, bool isWholeMix) {
  // In mute mode or for the whole mix an individual layout keeps its channel but loses the split:
  // individualMono saves as {mono, false}, which layoutOf reads back as mono.
  const bool individualAllowed = mode != Mode::mute && !isWholeMix;
  switch (layout) {
    case PrintLayout::interleaved: return {Channel::stereo, false};
    case PrintLayout::mono: return {Channel::mono, false};
    case PrintLayout::individualInterleaved: return {Channel::stereo, individualAllowed};
    case PrintLayout::individualMono: return {Channel::mono, individualAllowed};
  }
  return {};
}

PrintDraftFields draftFromPrint(const Print& print, const std::set<std::string>& liveCategoryIDs) {
  PrintDraftFields draft;
  draft.name = print.name;
  for (const auto& track : print.tracks) draft.trackNames.insert(track.name);
  draft.layout = layoutOf(print.format);
  draft.mode = print.mode;
  draft.mixSource = print.routeOutput;
  draft.formatOverrides = print.formatOverrides;
  draft.addToFavorites = print.favorite;
  // This looks at the print's stored categories, not the live ones, so a print whose categories
  // have all left the settings does not turn into a whole mix.
  draft.isWholeMix = print.categories.empty() && print.tracks.empty();
  for (const auto& category : print.categories) {
    if (liveCategoryIDs.contains(category.id)) draft.categoryIDs.insert(category.id);
  }
  // A marker range wins over times, and one non-empty time is enough for a time range.
  if (print.markerRange) {
    draft.range = RangeChoice::markers(*print.markerRange);
  } else if (!print.startTime.empty() || !print.stopTime.empty()) {
    draft.range = RangeChoice::time(print.startTime, print.stopTime);
  } else {
    draft.range = RangeChoice::none();
  }
  return draft;
}

Print printFromDraft(const PrintDraftFields& draft, const DraftSaveInputs& inputs) {
  Print print;
  // The print starts out blank, so whatever an edit must preserve beyond the draft is copied here;
  // the inherited source has no draft field and would otherwise be lost.
  if (inputs.editing != nullptr) {
    print.id = inputs.editing->id;
    print.index = inputs.editing->index;
    print.inheritedSource = inputs.editing->inheritedSource;
  } else {
    print.index = inputs.listedCount;
  }
  print.name = inputs.name;
  print.format = formatOf(draft.layout, draft.mode, draft.isWholeMix);
  if (!inputs.favorite) print.tracks = inputs.tracks;
  print.routeOutput = draft.mixSource;
  print.categories = inputs.categories;
  print.mode = draft.mode;
  print.favorite = inputs.favorite;
  print.fromShortcut = false;
  print.isSetSoloExport = draft.mode == Mode::solo;
  // A range of none matches neither branch and leaves the times and the marker range at their
  // defaults.
  if (const auto* time = std::get_if<RangeChoice::Time>(&draft.range.value)) {
    print.startTime = time->start;
    print.stopTime = time->stop;
  } else if (const auto* markers = std::get_if<MarkerRange>(&draft.range.value)) {
    print.markerRange = *markers;
  }
  print.formatOverrides = draft.formatOverrides;
  return print;
}

std::string trimmedDraftName(const std::string& name) { return platform::CharacterSet::of(" \t").trim(name); }

}  // namespace orvin2
