/*
 * Turns a print's settings into the short texts of its line. changes() gathers what the print sets
 * for itself, and both changesHelp() and settingRows() work from that result, so the two agree on
 * what counts as custom. For the chip, chipCandidates() builds titles from long to short and
 * chipTitle() picks one with the caller's measure, against a width such as chipTitleWidth() gives.
 * The functions are static and keep nothing between calls.
 */
#include "Orvin2PanelUI/Screens/Export/PrintsTable/PrintCompactLine.h"

#include <algorithm>
#include <cmath>

#include "Orvin2Shared/Models/Export/Print.h"

namespace orvin2 {

double PrintCompactLine::nameColumnWidth(double listWidth) { return std::max(listWidth - kNameColumnChrome, 0.0); }

// Both subtractions clamp at 0: a 300-point list leaves 88 for the name column and 61 for the
// title, while a 220-point list leaves 8 and then 0 rather than -19.
double PrintCompactLine::chipTitleWidth(double listWidth) {
  return std::max(nameColumnWidth(listWidth) - kChipChrome, 0.0);
}

// The order matters, because chipTitle() takes the first title that fits and falls back to the
// last. When wholeMix is set, count is ignored.
std::vector<std::string> PrintCompactLine::chipCandidates(long long count, bool wholeMix,
                                                          const std::vector<std::string>& changes) {
  const std::string number = std::to_string(count);
  const std::string longName = wholeMix ? "All tracks" : number + (count == 1 ? " track" : " tracks");
  const std::string shortName = wholeMix ? "All" : number + (count == 1 ? " tk" : " tks");
  // kJoint is a string_view, which operator+ does not join to a std::string, hence the copy.
  const std::string joint(kJoint);
  if (changes.empty()) return {longName, shortName};
  // A lone change is spelled out and its text can be long, so a third title swaps it for "1
  // custom". Several changes are only counted, which leaves two titles.
  if (changes.size() == 1) {
    return {longName + joint + changes[0], shortName + joint + changes[0], shortName + joint + "1 custom"};
  }
  const std::string custom = std::to_string(changes.size()) + " custom";
  return {longName + joint + custom, shortName + joint + custom};
}

std::string PrintCompactLine::chipTitle(const std::vector<std::string>& candidates,
                                        std::optional<double> availableWidth, const Measure& measure) {
  // Returning here keeps front() and back() below from being called on an empty vector.
  if (candidates.empty()) return {};
  if (!availableWidth) return candidates.front();
  for (const std::string& candidate : candidates) {
    // Rounding up makes a title of 60.2 points need 61, so it is passed over when 60.5 are
    // available.
    if (std::ceil(measure(candidate)) <= *availableWidth) return candidate;
  }
  return candidates.back();
}

std::vector<PrintCompactLine::Change> PrintCompactLine::changes(const Print& print) {
  std::vector<Change> result;
  // An override list that is present but empty counts as no change, so the print still reads as
  // following the session.
  if (print.formatOverrides && !print.formatOverrides->empty()) {
    std::string formats;
    for (const MultipleAudioFormat& format : *print.formatOverrides) {
      if (!formats.empty()) formats += ", ";
      formats += platform::label(format.audioFormat);
    }
    result.push_back({Change::Kind::audioFormat, std::move(formats)});
  }
  if (print.routeOutput)
    result.push_back({Change::Kind::mixSource, RouteOutput::scrubbedName(print.routeOutput->name)});
  if (std::optional<std::string> range = rangeText(print)) result.push_back({Change::Kind::range, std::move(*range)});
  return result;
}

std::string PrintCompactLine::changesHelp(const std::vector<Change>& changes) {
  std::string help = "Different from the session \u2014 ";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (i > 0) help += "; ";
    switch (changes[i].kind) {
      case Change::Kind::audioFormat:
        help += "Audio format: ";
        break;
      case Change::Kind::mixSource:
        help += "Mix source: ";
        break;
      case Change::Kind::range:
        help += "Range: ";
        break;
    }
    help += changes[i].text;
  }
  return help + ". Click for the summary.";
}

std::optional<std::string> PrintCompactLine::rangeText(const Print& print) {
  if (print.markerRange)
    return print.markerRange->start.displayName() + " \u2192 " + print.markerRange->end.displayName();
  // One time is enough to make a range: a start of "1:00" with no stop gives "1:00–". Times are
  // looked at only when there is no marker range, so markers win over them.
  if (print.startTime.empty() && print.stopTime.empty()) return std::nullopt;
  return print.startTime + "\u2013" + print.stopTime;
}

std::vector<PrintCompactLine::SettingRow> PrintCompactLine::settingRows(
    const Print& print, const std::string& trackSummary, const std::string& projectAudioFormat,
    const std::optional<RouteOutput>& projectMixSource) {
  const std::vector<Change> own = changes(print);
  // Returns a pointer into `own`, or null when the print has no change of that kind. The pointers
  // stay valid because `own` is const and lives until the function returns.
  const auto ownText = [&](Change::Kind kind) -> const std::string* {
    for (const Change& change : own) {
      if (change.kind == kind) return &change.text;
    }
    return nullptr;
  };
  std::vector<SettingRow> rows;
  rows.push_back({"Tracks", trackSummary, false, "Open this print to change its tracks"});
  const std::string* format = ownText(Change::Kind::audioFormat);
  rows.push_back({"Audio format", format ? *format : projectAudioFormat, format != nullptr,
                  "Open this print to change its audio format"});
  const std::string* source = ownText(Change::Kind::mixSource);
  std::string sourceText = "No mapped output";
  if (source) {
    sourceText = *source;
  } else if (print.inheritedSource) {
    sourceText = RouteOutput::scrubbedName(print.inheritedSource->name);
  } else if (projectMixSource) {
    sourceText = RouteOutput::scrubbedName(projectMixSource->name);
  }
  rows.push_back({"Mix source", std::move(sourceText), source != nullptr, "Open this print to change its mix source"});
  const std::optional<std::string> range = rangeText(print);
  rows.push_back({"Range", range.value_or("Whole session"), range.has_value(), "Open this print to change its range"});
  return rows;
}

// The mode test matters: a mute print with no tracks and no categories is not a whole mix and
// keeps its mute badge.
bool PrintCompactLine::isWholeMix(const Print& print) {
  return print.tracks.empty() && print.categories.empty() && print.mode == Mode::solo;
}

PrintCompactLine::Badge PrintCompactLine::badge(const Print& print) {
  // Must come before the mode test, since a whole-mix print is in solo mode and would otherwise
  // get the solo badge.
  if (isWholeMix(print)) return Badge::wholeMix;
  return print.mode == Mode::mute ? Badge::mute : Badge::solo;
}

PrintCompactLine::BadgeTexts PrintCompactLine::badgeTexts(Badge badge) {
  switch (badge) {
    case Badge::wholeMix:
      return {"F", "Full mix \u2014 nothing soloed or muted, the whole session is printed.", "Full mix"};
    case Badge::mute:
      return {"M", "Mute \u2014 renders the session without this print's tracks. Click for Solo.", "Mute"};
    case Badge::solo:
      // Solo leaves the switch for the final return, so the function returns a value on every
      // path. The texts are string literals, so the views handed back never dangle.
      break;
  }
  return {"S", "Solo \u2014 renders this print's tracks. Click for Mute.", "Solo"};
}

PrintCompactLine::LayoutButtonTexts PrintCompactLine::layoutButtonTexts(bool isMute, bool individualTracks) {
  const std::string_view label = individualTracks ? "Individual files" : "Single file";
  // Mute is tested first, so individualTracks then affects only the label and not the help.
  if (isMute) return {"Mute prints always render one summed file", label};
  if (individualTracks) return {"Individual \u2014 one file per track. Click for one summed file.", label};
  return {"Grouped \u2014 one summed file. Click for one file per track.", label};
}

}  // namespace orvin2
